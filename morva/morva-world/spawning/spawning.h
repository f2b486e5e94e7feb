#pragma once
// Where a player enters play: its spawn override, else the allowed spawn point farthest from
// the other players (the least crowded when all are near somebody), raised 1 m; when somebody
// stands on that place, the first free spot on rings around it.

#include <vector>

#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// A per-player spawn place (m) that wins over every spawn point (on the player).
struct SpawnOverride {
    Vec3 position;
};

/// Where the base place is when no spawn point serves (m).
inline constexpr Vec3 no_spawn_point_place{0.0f, 2.0f, 0.0f};

/// The place (m) at which the player should appear; it only computes (callers move the player
/// with `teleport_player`).
Vec3 choose_spawn_point(const World& world, ScriptId player);

/// Puts the player at `choose_spawn_point` and queues ("spawning", "Spawned", [player]).
void respawn_player(World& world, ScriptId player);

}  // namespace morva::world
