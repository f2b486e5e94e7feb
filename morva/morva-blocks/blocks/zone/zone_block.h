#pragma once
// The zone block: parts as trigger volumes that track the players inside them.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `zone` block's declaration, built anew at each call.
BlockDescriptor declare_zone_block();

}  // namespace morva::blocks
