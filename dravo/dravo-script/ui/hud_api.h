#pragma once
// The `Hud` table of client scripts (texts, buttons, inputs, bars, counters, the objective, the
// timer, toasts, the banner and the HUD's visibility, all in the client world's HUD state) and
// the `Input` table (`isDown` on the client, `onTap` on the server).

#include <memory>

struct lua_State;

namespace dravo::script {

struct ScriptState;

/// Creates the globals `Hud` and `Input` (both sides; each function checks the side).
void register_hud_input(lua_State* lua, std::shared_ptr<ScriptState> state);

}  // namespace dravo::script
