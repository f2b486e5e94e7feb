#pragma once
// The `Panel` table of both sides: custom panels shown, changed element by element and removed
// through the side's panel book, with the script handlers of each panel's four signals. On the
// server every call names the player first; on a client it acts for the local player.

#include <memory>

struct lua_State;

namespace dravo::script {

struct ScriptState;

/// Creates the global `Panel` with `show`, `set` and `remove`.
void register_panel(lua_State* lua, std::shared_ptr<ScriptState> state);

}  // namespace dravo::script
