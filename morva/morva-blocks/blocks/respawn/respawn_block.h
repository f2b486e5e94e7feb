#pragma once
// The respawn block: when and where dead players come back.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `respawn` block's declaration, built anew at each call.
BlockDescriptor declare_respawn_block();

}  // namespace morva::blocks
