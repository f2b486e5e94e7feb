#pragma once
// Whether an entity holds an action this tick: the one test that entity handles and input
// functions share. Never fails; every missing piece reads as not held.

#include <string_view>

#include "morva/morva-world/ids.h"

namespace morva::world {
struct World;
}

namespace dravo::script {

/// "jump", "primary" and "interact" read the entity's input flags on either side; another
/// action reads, on a server, the player's own action list, and on a client, for the local
/// player only, the bit of the first declared action of that id (false from position 32 on).
bool player_action_down(const morva::world::World& world, morva::world::ScriptId entity,
                        std::string_view action, bool client);

}  // namespace dravo::script
