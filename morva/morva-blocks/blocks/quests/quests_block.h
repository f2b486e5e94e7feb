#pragma once
// The quests block: quests with objectives and rewards.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `quests` block's declaration, built anew at each call.
BlockDescriptor declare_quests_block();

}  // namespace morva::blocks
