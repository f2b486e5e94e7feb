#pragma once
// Whom a spectating client follows in a game without the respawn block: the next living,
// playing player, by id, stepping either way round.

#include <optional>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The target after `current` by `step` (+1 or -1) among the other living players who are not
/// spectating; the first of them without `current` or when it is no longer one. None in a game
/// with the respawn block (its `Respawn.spectating` decides), for a player who is not
/// spectating, or when there is nobody to watch.
std::optional<ScriptId> fallback_spectate_target(const world::World& world, ScriptId player,
                                                 std::optional<ScriptId> current, int step);

}  // namespace morva::blocks
