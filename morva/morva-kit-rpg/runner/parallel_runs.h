#pragma once
// The `parallel` pages of a player's map: each tick every page that counts with that trigger
// takes one step, going on from its run of the last tick or made anew; runs whose page no
// longer counts are dropped.

#include <string_view>

#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

/// Steps the player's parallel pages of the map once.
void step_parallel_pages(world::World& world, world::ScriptId player, std::string_view map);

}  // namespace morva::kit_rpg
