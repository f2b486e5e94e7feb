#pragma once
// The currency block: coin wallets and the game's named resources.

#include <span>
#include <string_view>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `currency` block's declaration, built anew at each call.
BlockDescriptor declare_currency_block();

/// The row check of `[[currencies]]`: at most one problem per row, at "{prefix}[{row}]".
dravo::package::Issues check_currency_rows(std::string_view prefix,
                                           std::span<const ValueList> rows);

}  // namespace morva::blocks
