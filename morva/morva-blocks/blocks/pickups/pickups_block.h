#pragma once
// The pickups block: items lying in the world for players to pick up.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `pickups` block's declaration, built anew at each call.
BlockDescriptor declare_pickups_block();

}  // namespace morva::blocks
