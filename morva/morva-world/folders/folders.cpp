#include "morva/morva-world/folders/folders.h"

namespace morva::world {

bool path_in_folder(std::string_view path, std::string_view folder) {
    if (path == folder) return true;
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

std::optional<std::string> folder_of(const World& world, ScriptId id) {
    auto entity = entity_by_id(world, id);
    if (!entity) return std::nullopt;
    const SceneFolder* folder = world.store.get<SceneFolder>(*entity);
    return folder ? std::optional(folder->path) : std::nullopt;
}

std::vector<ScriptId> ids_in_folder(const World& world, std::string_view folder) {
    std::vector<ScriptId> ids;
    for (const auto& [id, entity] : world.script_ids) {
        const SceneFolder* marker = world.store.get<SceneFolder>(entity);
        if (marker && path_in_folder(marker->path, folder)) ids.push_back(id);
    }
    return ids;
}

bool is_disabled(const World& world, ScriptId id) {
    auto entity = entity_by_id(world, id);
    return entity && world.store.has<Disabled>(*entity);
}

}  // namespace morva::world
