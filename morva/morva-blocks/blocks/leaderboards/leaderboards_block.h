#pragma once
// The leaderboards block: ranked boards of players' stats.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `leaderboards` block's declaration, built anew at each call.
BlockDescriptor declare_leaderboards_block();

}  // namespace morva::blocks
