#pragma once
// The global `World` table: entity access, spawning, script components and field specs
// (`World.system` is added by the systems module, the hit queries by their own step).

#include <memory>

struct lua_State;

namespace dravo::script {

struct ScriptState;

/// Installs `World` with get, set, add, remove, has, spawn, destroy, exists, query, find,
/// time, table, component, float, int and enum, in this order.
void register_world(lua_State* lua, std::shared_ptr<ScriptState> state);

namespace detail {
/// Sets the entity functions of the `World` table at the top of the stack (world_api_entities).
void set_entity_functions(lua_State* lua, const std::shared_ptr<ScriptState>& state);
/// `World.spawn` (world_api_spawn).
int world_spawn(lua_State* lua, ScriptState& state);
/// Sets component, float, int and enum on the table at the top (world_api_components).
void set_component_functions(lua_State* lua, const std::shared_ptr<ScriptState>& state);
}  // namespace detail

}  // namespace dravo::script
