#pragma once
// The loot block: weighted loot tables rolled into items, given to players or dropped.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `loot` block's declaration, built anew at each call.
BlockDescriptor declare_loot_block();

}  // namespace morva::blocks
