#pragma once
// The scoreboard block: every joined player's kills, deaths and points.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `scoreboard` block's declaration, built anew at each call.
BlockDescriptor declare_scoreboard_block();

}  // namespace morva::blocks
