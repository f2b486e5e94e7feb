#pragma once
// The exchange of local play: the block's due posts recorded in the world's own local board
// store (with `NewBest` for new personal bests), then every drained refresh answered from it,
// and the awards dropped. Accounts are the players' board names.

#include "morva/morva-world/world.h"

namespace morva::blocks {

void sync_leaderboards(world::World& world);

}  // namespace morva::blocks
