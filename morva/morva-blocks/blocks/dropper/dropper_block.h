#pragma once
// The dropper block: player-owned droppers that drop ore, conveyors and paying collectors.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `dropper` block's declaration, built anew at each call.
BlockDescriptor declare_dropper_block();

}  // namespace morva::blocks
