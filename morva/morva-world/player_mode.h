#pragma once
// A player's mode (playing, waiting, spectating) and the server's spectator flag, both kept in
// the player's `ModeOf`; a change of mode is announced as the player controller's
// "ModeChanged" event.

#include <string_view>

#include "morva/morva-world/engine_components.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// The mode's name: "playing", "waiting" or "spectating".
std::string_view player_mode_name(PlayerMode mode);

/// The mode of the entity's `ModeOf`; playing without an entity or a `ModeOf`.
PlayerMode player_mode(const World& world, ScriptId entity);

/// The spectator flag of the entity's `ModeOf`; false without one.
bool is_spectator(const World& world, ScriptId entity);

/// Stores the spectator flag and recomputes the mode (spectating while the flag is set, else
/// playing); a changed mode queues ("player_controller", "ModeChanged", [entity, old, new]).
/// Nothing for an id without an entity.
void set_player_mode(World& world, ScriptId entity, bool spectating);

}  // namespace morva::world
