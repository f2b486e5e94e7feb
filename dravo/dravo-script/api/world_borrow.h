#pragma once
// How script functions reach the world: only inside the windows in which the host lends it.
// No function runs script code while it uses the world: it copies out what it needs first.

#include <optional>
#include <string>
#include <string_view>

#include "morva/morva-world/ids.h"

struct lua_State;

namespace morva::world {
struct World;
}

namespace dravo::script {

struct ScriptState;

/// The lent world, or raises "the world is only available while the host runs".
morva::world::World& borrow_world(lua_State* lua);

/// The client write rule: a client's script may change only the entities its side spawned
/// (ids from 2^31 on, in a mirror world); otherwise "<name>: entity <id> is replicated from
/// the server; clients may change only entities they spawned". The server never refuses.
std::optional<std::string> check_client_write(const ScriptState& state,
                                              const morva::world::World& world,
                                              std::string_view name, morva::world::ScriptId id);

/// The entity argument at `position`, else raises `read_entity`'s text under `name`.
morva::world::ScriptId entity_arg(lua_State* lua, int position, std::string_view name);

}  // namespace dravo::script
