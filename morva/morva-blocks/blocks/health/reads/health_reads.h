#pragma once
// The health block's `Health` component as other code reads it.

#include <optional>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The entity's current health (its `Health` record's `current`, 0 when that is missing or no
/// number); none when the game does not use the health block or the entity has no `Health`.
std::optional<double> health_now(const world::World& world, ScriptId id);

/// Whether the entity carries `Health` and its `current` is 0 or less.
bool health_depleted(const world::World& world, ScriptId id);

}  // namespace morva::blocks
