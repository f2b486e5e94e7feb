#pragma once
// The one seeded pick of the match-flow blocks: an index below k from one step of the world's
// random numbers, so that a world with a given seed repeats its deals, cards and tie-breaks.

#include <cstddef>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// One draw of the world's random numbers turned into an index below `k` (0 for k of 0 or 1,
/// which still takes the draw): the top 53 bits as a fraction of 1, times k, rounded down.
std::size_t draw_index(world::World& world, std::size_t k);

}  // namespace morva::blocks
