#pragma once
// The npcs block: non-player characters driven like players.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `npcs` block's declaration, built anew at each call.
BlockDescriptor declare_npcs_block();

}  // namespace morva::blocks
