#pragma once
// The stock 3D block: parts drawn as stock models or covered with stock materials, script
// searches of the stock library, and stock models held in figures' hands.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The library part of the stock3d descriptor (version 1.0): Model, Material and the four
/// library functions.
BlockDescriptor declare_stock3d_block();

/// Completes the descriptor as games see it (version 1.1): appends the `Holding` component, the
/// `hold` function, the `held` system and sets the on-events hook of the held-item code.
void complete_stock3d_block(BlockDescriptor& stock3d);

/// The stock3d descriptor as games see it: `declare_stock3d_block` completed.
BlockDescriptor declare_completed_stock3d_block();

}  // namespace morva::blocks
