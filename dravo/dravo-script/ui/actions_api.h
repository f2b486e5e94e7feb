#pragma once
// The `Actions` table of client scripts: define or change an action, show or hide an action's
// control and switch the item bar's quick-use buttons, all on the client's own world.

#include <memory>

struct lua_State;

namespace dravo::script {

struct ScriptState;

/// Creates the global `Actions` (both sides; each function checks the side when called).
void register_actions(lua_State* lua, std::shared_ptr<ScriptState> state);

}  // namespace dravo::script
