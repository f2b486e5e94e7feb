#pragma once
// The zone block: parts as trigger volumes that track the players inside them.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The payload of `Enter` and `Leave`: `zone` then `player`, both entities.
std::vector<ParamDecl> zone_player_params();

/// The `zone` block's declaration, built anew at each call.
BlockDescriptor declare_zone_block();

}  // namespace morva::blocks
