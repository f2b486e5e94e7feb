#pragma once
// The drag block: entities players pick up, carry over drop targets and drop.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `drag` block's declaration, built anew at each call.
BlockDescriptor declare_drag_block();

}  // namespace morva::blocks
