#pragma once
// The physics_play block: play with physics: grabbing, throwing and breaking.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `physics_play` block's declaration, built anew at each call.
BlockDescriptor declare_physics_play_block();

}  // namespace morva::blocks
