#pragma once
// The client tables `Interact` (a prompt text on one of the client's own interactable things)
// and `Device` (the device kind and the layout the engine uses for it).

#include <memory>

struct lua_State;

namespace dravo::script {

struct ScriptState;

/// Creates the globals `Interact` and `Device` (both sides; reads and calls check the side).
void register_interact_device(lua_State* lua, std::shared_ptr<ScriptState> state);

}  // namespace dravo::script
