#pragma once
// The rpg block's first system: every joined player that stands on no map yet travels to the
// start spot (when the game has one).

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

void rpg_start(world::World& world);

}  // namespace morva::kit_rpg
