#pragma once
// The hit queries of the `World` table (raycast, spherecast, boxcast, overlapSphere,
// overlapBox, lineOfSight) and the retired `Physics` table with its simpler filter.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-world/ids.h"

struct lua_State;

namespace dravo::script {

/// Sets the six hit queries on the global `World`, in the order above.
void register_world_queries(lua_State* lua);

/// Installs the global `Physics` with raycast, overlapSphere and overlapBox.
void register_physics(lua_State* lua);

/// The `ignore` option at `index`: nil none, an entity handle that one, a table its array of
/// entities in order (every one of them); else "<label>: expected an entity, got <type>".
std::expected<std::vector<morva::world::ScriptId>, std::string> read_ignore_list(
    lua_State* lua, int index, std::string_view label);

}  // namespace dravo::script
