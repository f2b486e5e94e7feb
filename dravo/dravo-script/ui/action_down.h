#pragma once
// Whether an entity holds an action this tick: the one test that entity handles and input
// functions share. Never fails; every missing piece reads as not held.

#include <string_view>

#include "morva/morva-world/ids.h"

namespace morva::world {
struct World;
}

struct lua_State;

namespace dravo::script {

/// The registry name of the side flag: true in a client's state, false in a server's.
inline constexpr const char* k_client_registry_name = "tovlen.client";

/// Stores the side flag in the registry; the first step of registering `Actions`.
void store_client_flag(lua_State* lua, bool client);

/// "jump", "primary" and "interact" read the entity's input flags on either side; another
/// action reads, on a server, the player's own action list, and on a client, for the local
/// player only, the bit of the first declared action of that id (false from position 32 on).
bool player_action_down(const morva::world::World& world, morva::world::ScriptId entity,
                        std::string_view action, bool client);

}  // namespace dravo::script
