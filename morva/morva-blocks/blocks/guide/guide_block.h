#pragma once
// The guide block: each player's current goal, pointed at and rested once reached or stuck.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `guide` block's declaration, built anew at each call.
BlockDescriptor declare_guide_block();

}  // namespace morva::blocks
