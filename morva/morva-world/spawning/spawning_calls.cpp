/*
 * Script entry points that check their arguments and then edit the player's spawn components or
 * hand over to the spawn rule. In each call the player argument is resolved first, and its error
 * is returned before anything changes. The override and folder set here take effect at the next
 * spawn choice; they do not move the player.
 */
#include "morva/morva-world/spawning/spawning_calls.h"

#include <cmath>

#include "morva/morva-world/players/player_calls.h"
#include "morva/morva-world/spawning/spawn_points.h"
#include "morva/morva-world/spawning/spawning.h"
#include "morva/morva-world/registry/value_read.h"

namespace morva::world {

blocks::BlockCallResult spawning_set_spawn(World& world, ValueList args) {
    auto player = player_argument(world, args, "setSpawn", false);
    if (!player) return std::unexpected(player.error());
    const Vec3* given = args.size() > 1 ? args[1].as_vec3() : nullptr;
    // A missing or non-vector position becomes the origin, which is finite, so the call succeeds
    // and stores an override at {0, 0, 0}.
    Vec3 position = given ? *given : Vec3{};
    // A NaN or infinite place would put every later respawn of the player nowhere.
    if (!read::finite(position)) {
        // Returns before the insert, so a refused call leaves an earlier override in place.
        return std::unexpected(std::string("spawning.setSpawn: position must be finite"));
    }
    if (auto entity = entity_by_id(world, *player)) {
        world.store.insert(*entity, SpawnOverride{position});
    }
    return std::nullopt;
}

blocks::BlockCallResult spawning_clear_spawn(World& world, ValueList args) {
    auto player = player_argument(world, args, "clearSpawn", false);
    if (!player) return std::unexpected(player.error());
    if (auto entity = entity_by_id(world, *player)) world.store.remove<SpawnOverride>(*entity);
    return std::nullopt;
}

blocks::BlockCallResult spawning_set_folder(World& world, ValueList args) {
    auto player = player_argument(world, args, "setFolder", false);
    if (!player) return std::unexpected(player.error());
    const std::string* folder = text_argument(args, 1);
    auto entity = entity_by_id(world, *player);
    if (!entity) return std::nullopt;
    // The override wins over every point, so leaving it would keep the new folder from having any
    // effect. It goes even when the folder is being removed.
    world.store.remove<SpawnOverride>(*entity);
    if (folder && !folder->empty()) {
        world.store.insert(*entity, SpawnFolder{*folder});
    } else {
        world.store.remove<SpawnFolder>(*entity);
    }
    return std::nullopt;
}

blocks::BlockCallResult spawning_respawn(World& world, ValueList args) {
    auto player = player_argument(world, args, "respawn", false);
    if (!player) return std::unexpected(player.error());
    respawn_player(world, *player);
    return std::nullopt;
}

blocks::BlockCallResult spawning_points(World& world, ValueList args) {
    auto player = player_argument(world, args, "points", false);
    if (!player) return std::unexpected(player.error());
    ValueList points;
    // Keeps the ascending order; with no usable point the script gets an empty list, not an error.
    for (ScriptId id : spawn_points_for(world, *player)) points.push_back(Value::entity(id));
    return Value::list(std::move(points));
}

}  // namespace morva::world
