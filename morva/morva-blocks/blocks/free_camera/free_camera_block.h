#pragma once
// The 2d kit's free_camera block: a pan-and-zoom camera of a player's own in a 2D game.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `free_camera` block's declaration, built anew at each call.
BlockDescriptor declare_free_camera_block();

}  // namespace morva::blocks
