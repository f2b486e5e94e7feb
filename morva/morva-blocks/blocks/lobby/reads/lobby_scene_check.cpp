/*
 * Checks that the folders named by the lobby's maps and settings match what the scene holds,
 * adding errors and warnings to the findings. It takes maps and settings from the lobby context
 * and does nothing without one. Each map yields at most one finding, as the tests run from the
 * most basic fault to the least.
 */
#include "morva/morva-blocks/blocks/lobby/reads/lobby_scene_check.h"

#include <fmt/format.h>

#include <algorithm>

#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/blocks/lobby/reads/lobby_context.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/folders/folders.h"

namespace morva::blocks {

using dravo::package::manifest_name;

void check_lobby_scene(const world::World& world, const BlockConfig&, SceneFindings& out) {
    const LobbyContext* c = lobby_context(world);
    if (!c) return;
    for (std::size_t i = 0; i < c->maps.size(); ++i) {
        const LobbyMap& map = c->maps[i];
        const std::string path = fmt::format("{}: maps[{}].folder", manifest_name, i);
        if (map.folder.empty()) {
            out.errors.push_back(
                {path, fmt::format("map \"{}\" needs the scene folder that is the map", map.id)});
            // Without a folder name there is nothing to look up, so the later tests are skipped.
            continue;
        }
        const std::vector<world::ScriptId> ids = world::ids_in_folder(world, map.folder);
        if (ids.empty()) {
            out.errors.push_back(
                {path, fmt::format("no scene entity is in folder \"{}\"", map.folder)});
            continue;
        }
        // When the world has no SpawnPoint kind this is false for every map, so each map whose
        // folder has entities gets the warning.
        const bool spawns = c->spawn_point && std::ranges::any_of(ids, [&](world::ScriptId id) {
                                return world::has_component(world, id, *c->spawn_point);
                            });
        if (!spawns)
            out.warnings.push_back(
                {path, fmt::format("folder \"{}\" has no SpawnPoint", map.folder)});
    }
    const std::string& lobby_folder = c->settings.lobby_folder;
    if (world::ids_in_folder(world, lobby_folder).empty()) {
        out.warnings.push_back(
            {fmt::format("{}: blocks.lobby.settings.lobby_folder", manifest_name),
             fmt::format("no scene entity is in folder \"{}\"; players wait anywhere",
                         lobby_folder)});
    }
}

}  // namespace morva::blocks
