#pragma once
// The global `Players` table: players in play, join, leave and action handlers, the local
// player, the 2D character look, sessions, spectators and size.

#include <memory>

struct lua_State;

namespace dravo::script {

struct ScriptState;

/// Installs `Players` with all, onJoined, onLeft, onAction, localPlayer, setCharacter, data,
/// name, cooldown, setSpectator, isSpectator, spectators, setSize and size, in this order.
void register_players(lua_State* lua, std::shared_ptr<ScriptState> state);

}  // namespace dravo::script
