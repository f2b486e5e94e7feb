#pragma once
// The crafting block: recipes that turn items into other items, at stations or anywhere.

#include <span>
#include <string_view>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `crafting` block's declaration, built anew at each call.
BlockDescriptor declare_crafting_block();

/// The row check of `[[recipes]]`: per row in order, the id, inputs, output and station
/// problems at "{prefix}[{row}].{column}".
dravo::package::Issues check_recipe_rows(std::string_view prefix, std::span<const ValueList> rows);

}  // namespace morva::blocks
