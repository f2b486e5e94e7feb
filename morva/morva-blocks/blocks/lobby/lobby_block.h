#pragma once
// The lobby block: a lobby between rounds.

#include <span>
#include <string_view>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `lobby` block's declaration, built anew at each call.
BlockDescriptor declare_lobby_block();

/// The row check of `[[maps]]` and `[[modes]]`: each id plain and unique within its table.
dravo::package::Issues check_lobby_ids(std::string_view prefix, std::span<const ValueList> rows);

}  // namespace morva::blocks
