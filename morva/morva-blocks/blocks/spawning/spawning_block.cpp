// The spawning block: spawn points, placing events and spawn steering.

#include "morva/morva-blocks/blocks/spawning/spawning_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<SpawnPointRecord>& SpawnPointRecord::table() {
    static const auto table =
        field_table<SpawnPointRecord>(field("team", &SpawnPointRecord::team, text(32)));
    return table;
}

const FieldTable<PlayerSpawned>& PlayerSpawned::table() {
    static const auto table =
        field_table<PlayerSpawned>(field("player", &PlayerSpawned::player, entity()));
    return table;
}

BlockDescriptor declare_spawning_block() {
    BlockDescriptor d;
    d.name = "spawning";
    d.version = {1, 2};
    d.needs = {"transform"};
    // Clients never receive spawn points.
    d.components.push_back(component("SpawnPoint", SpawnPointRecord::table(), false));
    d.events.push_back(event("Spawned", PlayerSpawned::table()));
    d.events.back().known = KnownEvent::spawned;
    d.functions.push_back(function(
        "setSpawn", items<ParamDecl>(param("player", entity()), param("position", vector3())),
        std::nullopt, {}));
    d.functions.push_back(
        function("clearSpawn", items<ParamDecl>(param("player", entity())), std::nullopt, {}));
    d.functions.push_back(function(
        "setFolder", items<ParamDecl>(param("player", entity()), param("folder", text(128))),
        std::nullopt, {}));
    d.functions.push_back(
        function("respawn", items<ParamDecl>(param("player", entity())), std::nullopt, {}));
    d.functions.push_back(function("points", items<ParamDecl>(param("player", entity())),
                                   list_of(entity(), 256), {}));
    return d;
}

}  // namespace morva::blocks
