// Writing `scene.json` in its compact layout: one entity per line.

#include <fmt/format.h>

#include "dravo/dravo-package/save/file_writes.h"
#include "dravo/dravo-package/save/json_text.h"
#include "dravo/dravo-package/save/save.h"
#include "dravo/dravo-package/save/unchanged.h"

namespace dravo::package {

std::string scene_json_text(const std::vector<SceneEntity>& entities) {
    if (entities.empty()) return "{\n  \"entities\": []\n}\n";
    std::string lines;
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const SceneEntity& entity = entities[i];
        if (i > 0) lines += ",\n";
        lines += fmt::format("    {{\"id\": {}", json_string_text(entity.id));
        if (entity.folder)
            lines += fmt::format(", \"folder\": {}", json_string_text(*entity.folder));
        lines += ", \"components\": {";
        for (std::size_t c = 0; c < entity.components.size(); ++c) {
            if (c > 0) lines += ", ";
            lines += json_string_text(entity.components[c].name);
            lines += ": ";
            lines += json_value_text(entity.components[c].value);
        }
        lines += "}}";
    }
    return fmt::format("{{\n  \"entities\": [\n{}\n  ]\n}}\n", lines);
}

std::expected<void, PackageError> write_scene_json(const std::filesystem::path& folder,
                                                   const std::vector<SceneEntity>& entities) {
    const std::string text = scene_json_text(entities);
    // A scene file that already reads as these entities keeps its bytes and its layout.
    if (file_holds(folder / "scene.json", text) || scene_file_holds(folder, entities)) return {};
    if (auto written = write_file_atomically(folder, "scene.json", text); !written) {
        return std::unexpected(PackageError::io(written.error().message()));
    }
    return {};
}

}  // namespace dravo::package
