#pragma once
// The matchmaking block: a queue that matches players into teams after a countdown.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `matchmaking` block's declaration, built anew at each call.
BlockDescriptor declare_matchmaking_block();

}  // namespace morva::blocks
