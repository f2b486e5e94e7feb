#pragma once
// The Camera table: a client script's camera distance, mode, aiming flag and timed camera
// moves (shake, move to, look at, follow, return to the player), and what the last drawn frame
// tells (screen points, the pose, the aim ray, a spectator's text). On the server only
// `Camera.setMode(player, mode)` works: it writes the player's `CameraMode` component.

#include <memory>

struct lua_State;

namespace dravo::script {

struct ScriptState;

/// Installs the global `Camera` with its thirteen functions in their fixed order.
void register_camera(lua_State* lua, std::shared_ptr<ScriptState> state);

}  // namespace dravo::script
