#pragma once
// The weapons block: weapons that players hold, fire and reload.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `weapons` block's declaration, built anew at each call.
BlockDescriptor declare_weapons_block();

}  // namespace morva::blocks
