#pragma once
// The natives of the npcs block's script calls: spawning and removing NPCs, changing what an NPC
// does, walking it to a point, listing the living ones, and starting and stopping waves.
// Arguments of another type read as absent; only the NPC argument of setBehaviour, setTarget,
// follow and moveTo fails the call ("argument 0: expected an NPC", "entity {} is not an NPC").

#include "morva/morva-world/world.h"

namespace morva::blocks {

BlockCallResult npcs_spawn(world::World& world, ValueList args);
BlockCallResult npcs_despawn(world::World& world, ValueList args);
BlockCallResult npcs_set_behaviour(world::World& world, ValueList args);
BlockCallResult npcs_set_target(world::World& world, ValueList args);
BlockCallResult npcs_follow(world::World& world, ValueList args);
BlockCallResult npcs_move_to(world::World& world, ValueList args);
BlockCallResult npcs_alive(world::World& world, ValueList args);
BlockCallResult npcs_start_wave(world::World& world, ValueList args);
BlockCallResult npcs_stop_waves(world::World& world, ValueList args);

}  // namespace morva::blocks
