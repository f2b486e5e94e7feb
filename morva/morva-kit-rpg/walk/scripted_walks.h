#pragma once
// The walks map events order for event copies: each tick every walk of the kit player state's
// queue moves its walker towards the next tile centre at the pace of `step_seconds`, turning
// it to each step; steps into tiles closed to the owner turn the walker and are skipped.

#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

/// Moves every queued walk by one tick; walks whose walker, map or owner is gone, and walks
/// that are done, leave the queue.
void move_walks(world::World& world);

}  // namespace morva::kit_rpg
