#pragma once
// Which spawn points a player may use: enabled entities with a `SpawnPoint`, narrowed to the
// player's spawn folder when it holds any, then to the player's team's points, else to the
// points of no team.

#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::world {

/// The scene folder whose spawn points a player uses while it holds any (on the player).
struct SpawnFolder {
    std::string folder;
};

/// The player's team name: the first field of its `Team` component when that kind is
/// registered and the field is a text; empty otherwise.
std::string team_of(const World& world, ScriptId player);

/// The spawn points the player may use, ascending by script id (possibly none).
std::vector<ScriptId> spawn_points_for(const World& world, ScriptId player);

}  // namespace morva::world
