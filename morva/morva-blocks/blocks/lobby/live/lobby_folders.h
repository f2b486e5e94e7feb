#pragma once
// Maps as scene folders: switching the map folders, and placing a player at a folder's spawn
// points (revived first when dead, no longer spectating).

#include <optional>
#include <string>
#include <string_view>

#include "morva/morva-world/world.h"

namespace morva::blocks {

struct LobbyState;

/// Each map row's folder on when its id is `map`, off otherwise (every one off with none).
void switch_map_folders(world::World& world, std::optional<std::string_view> map);

/// The folder of the first map row with that id; empty when none.
std::string map_folder(const world::World& world, std::string_view map);

/// Spawns of the player come from the folder from now on, and the player is placed there.
void send_to_folder(world::World& world, ScriptId player, std::string_view folder);

/// Every entry's position becomes its player's current one.
void refresh_positions(const world::World& world, LobbyState& state);

/// The player's `Transform` position; none without one.
std::optional<schema::Vec3> entry_position(const world::World& world, ScriptId player);

}  // namespace morva::blocks
