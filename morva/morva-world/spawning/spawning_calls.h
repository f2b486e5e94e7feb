#pragma once
// The spawning block's script calls: setSpawn, clearSpawn, setFolder, respawn and points.

#include "morva/morva-world/world.h"

namespace morva::world {

/// `setSpawn(player, position)`: the player's spawn override; a non-finite position is refused.
blocks::BlockCallResult spawning_set_spawn(World& world, ValueList args);
/// `clearSpawn(player)`: drops the override.
blocks::BlockCallResult spawning_clear_spawn(World& world, ValueList args);
/// `setFolder(player, folder)`: drops the override; sets the spawn folder ("" removes it).
blocks::BlockCallResult spawning_set_folder(World& world, ValueList args);
/// `respawn(player)`: places the player by the spawn rule and queues "Spawned".
blocks::BlockCallResult spawning_respawn(World& world, ValueList args);
/// `points(player)`: the player's allowed spawn points as entities, ascending.
blocks::BlockCallResult spawning_points(World& world, ValueList args);

}  // namespace morva::world
