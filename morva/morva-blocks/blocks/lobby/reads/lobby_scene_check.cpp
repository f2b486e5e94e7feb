#include "morva/morva-blocks/blocks/lobby/reads/lobby_scene_check.h"

#include <fmt/format.h>

#include "morva/morva-blocks/blocks/lobby/lobby_records.h"
#include "morva/morva-blocks/blocks/lobby/lobby_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

using dravo::package::manifest_name;

void check_lobby_scene(const world::World& world, const BlockConfig& lobby, SceneFindings& out) {
    const auto spawn_point = world::component_by_name(world.registry, "SpawnPoint");
    const std::span<const ValueList> maps = rows_at(lobby, 0);
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const std::string path = fmt::format("{}: maps[{}].folder", manifest_name, i);
        const std::string_view folder = field_of(maps[i], &LobbyMapRow::folder);
        if (folder.empty()) {
            out.errors.push_back(
                {path, fmt::format("map \"{}\" needs the scene folder that is the map",
                                   field_of(maps[i], &LobbyMapRow::id))});
            continue;
        }
        const std::vector<world::ScriptId> ids = world::ids_in_folder(world, folder);
        if (ids.empty()) {
            out.errors.push_back(
                {path, fmt::format("no scene entity is in folder \"{}\"", folder)});
            continue;
        }
        bool spawns = false;
        for (world::ScriptId id : ids)
            spawns = spawns || (spawn_point && world::has_component(world, id, *spawn_point));
        if (!spawns)
            out.warnings.push_back({path, fmt::format("folder \"{}\" has no SpawnPoint", folder)});
    }
    const std::string lobby_folder = lobby_settings_table().read(lobby.settings).lobby_folder;
    if (world::ids_in_folder(world, lobby_folder).empty()) {
        out.warnings.push_back(
            {fmt::format("{}: blocks.lobby.settings.lobby_folder", manifest_name),
             fmt::format("no scene entity is in folder \"{}\"; players wait anywhere",
                         lobby_folder)});
    }
}

}  // namespace morva::blocks
