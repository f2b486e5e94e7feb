#pragma once
// A player's furthest checkpoint in the player's save (`respawn.checkpoint`): read back once
// after each join, and raised as the player gets further.

#include <cstdint>
#include <optional>
#include <set>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The players whose saved checkpoint was read since they joined.
struct CheckpointsRestored {
    std::set<ScriptId> ids;
};

/// The saved order: an integer, or a finite number cut toward zero; none otherwise.
std::optional<std::int64_t> saved_checkpoint(const world::World& world, ScriptId player);

/// Stores `order` when the player's save was read back, saving is on and nothing as high is
/// stored; the save only ever rises here.
void persist_checkpoint(world::World& world, ScriptId player, std::int64_t order);

/// Stores the order unless the save already holds exactly that integer.
void store_checkpoint(world::World& world, ScriptId player, std::int64_t order);

}  // namespace morva::blocks
