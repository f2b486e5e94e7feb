#pragma once
// The health block: health, damage, death and respawn of players and other entities.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `health` block's declaration, built anew at each call.
BlockDescriptor declare_health_block();

}  // namespace morva::blocks
