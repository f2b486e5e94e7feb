#pragma once
// The interact block: each joined player's current press, refreshed once a tick.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `interact` block's declaration, built anew at each call.
BlockDescriptor declare_interact_block();

}  // namespace morva::blocks
