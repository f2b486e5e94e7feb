#pragma once
// The abilities block: powers with cooldowns, charges and mana.

#include <span>
#include <string_view>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `abilities` block's declaration, built anew at each call.
BlockDescriptor declare_abilities_block();

/// The row check of `[[status]]`: one problem per bad row at "{prefix}[{row}].id": an id that is
/// not plain, a built-in status's name, or an earlier row's id.
dravo::package::Issues check_status_rows(std::string_view prefix, std::span<const ValueList> rows);

}  // namespace morva::blocks
