#pragma once
// The crafting block: recipes that turn items into other items.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `crafting` block's declaration, built anew at each call.
BlockDescriptor declare_crafting_block();

}  // namespace morva::blocks
