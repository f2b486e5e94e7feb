#pragma once
// The rpg block's `battles` system: every tick each running battle moves one step on. Complete
// commands resolve the round at once; a skill with a hook or a watched enemy's turn stops it
// for the scripts of this tick and it goes on a tick later; each run's beats go to the player
// as one playback with `RoundEnded` at a round's end; a decided battle is settled.

#include "morva/morva-world/ids.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

/// One step of every running battle, players in ascending id order.
void run_battles(world::World& world);

/// One step of the player's battle; nothing without one.
void battle_round(world::World& world, world::ScriptId player);

}  // namespace morva::kit_rpg
