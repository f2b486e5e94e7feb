#pragma once
// Random battles on the maps: each new tile of a map that names an encounters row counts the
// player's steps down; the count rolled anew is spread around the row's (or the block's)
// steps, and the last step of a count starts a battle against a troop picked by weight.

#include <string_view>

#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

/// Counts one new tile of the map for the player, starting a battle when the count runs out.
/// Draws come from the world's generator; a refused battle is dropped.
void count_encounter_step(world::World& world, world::ScriptId player, std::string_view map);

}  // namespace morva::kit_rpg
