// Writing `scene.json` in its compact layout: one entity per line.

#include <fmt/format.h>

#include "dravo/dravo-package/save/file_writes.h"
#include "dravo/dravo-package/save/json_text.h"
#include "dravo/dravo-package/save/save.h"
#include "dravo/dravo-package/save/unchanged.h"

namespace dravo::package {

// The line brings its own four spaces but no comma or line end. An entity "a" with no folder and
// no components gives `    {"id": "a", "components": {}}`.
std::string scene_entity_line(const SceneEntity& entity) {
    std::string line = fmt::format("    {{\"id\": {}", json_string_text(entity.id));
    if (entity.folder) line += fmt::format(", \"folder\": {}", json_string_text(*entity.folder));
    line += ", \"components\": {";
    for (std::size_t c = 0; c < entity.components.size(); ++c) {
        if (c > 0) line += ", ";
        line += json_string_text(entity.components[c].name);
        line += ": ";
        line += json_value_text(entity.components[c].value);
    }
    // A plain string, not a format string: both braces are written, one for the components and one
    // for the entity.
    line += "}}";
    return line;
}

std::string scene_json_from_lines(std::span<const std::string> lines) {
    // The general path would leave an empty line between the brackets.
    if (lines.empty()) return "{\n  \"entities\": []\n}\n";
    // The fixed text takes 18 characters before the lines and 7 after, so 32 covers it; the 2 per
    // line is for the separator ",\n".
    std::size_t size = 32;
    for (const std::string& line : lines) size += line.size() + 2;
    std::string text = "{\n  \"entities\": [\n";
    text.reserve(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += ",\n";
        text += lines[i];
    }
    text += "\n  ]\n}\n";
    return text;
}

std::string scene_json_text(const std::vector<SceneEntity>& entities) {
    std::vector<std::string> lines;
    lines.reserve(entities.size());
    for (const SceneEntity& entity : entities) lines.push_back(scene_entity_line(entity));
    return scene_json_from_lines(lines);
}

std::expected<void, PackageError> write_scene_json(const std::filesystem::path& folder,
                                                   const std::vector<SceneEntity>& entities) {
    // Built first because the file's bytes are compared with it before scene_file_holds is asked
    // to compare by meaning.
    const std::string text = scene_json_text(entities);
    // A scene file that already reads as these entities keeps its bytes and its layout.
    if (file_holds(folder / "scene.json", text) || scene_file_holds(folder, entities)) return {};
    if (auto written = write_file_atomically(folder, "scene.json", text); !written) {
        return std::unexpected(PackageError::io(written.error().message()));
    }
    return {};
}

}  // namespace dravo::package
