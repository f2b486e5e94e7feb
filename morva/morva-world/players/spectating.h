#pragma once
// Spectators: joined players who keep their record and entity but are left out of play, and
// the read of an entity's `Transform` by script id.

#include <optional>
#include <vector>

#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// The players' entities ascending: from the players map, or on a mirror world (which has no
/// players map) every entity holding the `Player` component.
std::vector<ScriptId> player_ids(const World& world);

/// The player ids whose spectator flag is set, ascending.
std::vector<ScriptId> spectator_ids(const World& world);

/// The player ids whose spectator flag is clear, ascending.
std::vector<ScriptId> active_player_ids(const World& world);

/// Moves a joined player into or out of spectating; a player leaving it reappears at a spawn
/// place ("spawning" "Spawned"), and every change queues ("players", "Spectating", [entity,
/// flag]). True when the player is in the asked state afterwards; false on a mirror world or
/// for an entity that is no joined player's.
bool set_spectating(World& world, ScriptId id, bool spectating);

/// A copy of the entity's `Transform`; none without one.
std::optional<Transform> transform_of(const World& world, ScriptId id);

}  // namespace morva::world
