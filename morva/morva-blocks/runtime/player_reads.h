#pragma once
// Reads of a player's entity that blocks share: the name its `Player` component shows.

#include <optional>
#include <string>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The first field of the entity's `Player` (the shown name); none without one.
std::optional<std::string> player_name(const world::World& world, world::ScriptId entity);

}  // namespace morva::blocks
