#pragma once
// `World.system`: functions that the host calls once per tick for every entity holding a set
// of components, each call in a coroutine of its own under its script's budget, never yielding.

#include <memory>

#include "dravo/dravo-script/host.h"

struct lua_State;

namespace dravo::script {

/// Adds `system` to the global `World` table (made when absent), on the unsealed globals.
/// Raises Luau errors (call it protected).
void register_world_system(lua_State* lua, std::shared_ptr<ScriptState> state);

/// The per-tick callback run inside `with_world_scope`: the task phase, then every system over
/// its entities in registration order.
void run_tasks_and_systems(ScriptHost& host);

}  // namespace dravo::script
