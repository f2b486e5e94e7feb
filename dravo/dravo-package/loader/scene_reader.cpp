/*
 * Turns the parsed scene value into entities, or into the list of issues found in it. read_scene
 * walks the root object and hands the elements of `entities` to read_entity; both add to one
 * shared issue list, and a single issue refuses the whole scene. Strings and component values are
 * moved out of the input, so the value is used up by the reading.
 */
#include "dravo/dravo-package/loader/scene_reader.h"

#include <fmt/format.h>

namespace dravo::package {

namespace {

constexpr const char* scene_name = "scene.json";

/// Reads one entry of `entities`; appends its problems and gives the entity when it has none.
std::optional<SceneEntity> read_entity(DataValue& element, std::size_t index, Issues& issues) {
    const std::string path = fmt::format("{}: entities[{}]", scene_name, index);
    DataMap* keys = element.as_map();
    if (keys == nullptr) {
        issues.push_back({path, "must be an object"});
        return std::nullopt;
    }
    // `issues` may already hold problems of earlier entities, so this count is what tells whether
    // the current one added any.
    const std::size_t before = issues.size();
    SceneEntity entity;
    bool has_id = false;
    for (DataEntry& entry : *keys) {
        // For an unknown key "name" in the third element this gives "scene.json:
        // entities[2].name".
        const std::string at = fmt::format("{}.{}", path, entry.key);
        if (entry.key == "id") {
            if (std::string* id = entry.value.as_string()) {
                entity.id = std::move(*id);
                has_id = true;
            } else {
                issues.push_back({at, "must be a string"});
            }
        } else if (entry.key == "folder") {
            if (std::string* folder = entry.value.as_string()) {
                entity.folder = std::move(*folder);
            } else {
                issues.push_back({at, "must be a string"});
            }
        } else if (entry.key == "components") {
            DataMap* components = entry.value.as_map();
            if (components == nullptr) {
                issues.push_back({fmt::format("{}.components", path), "must be an object"});
                continue;
            }
            for (DataEntry& component : *components) {
                // Key and value are moved only after this check, as the message still needs the
                // key.
                if (component.value.as_map() == nullptr) {
                    issues.push_back({fmt::format("{}.components.{}", path, component.key),
                                      "component values must be objects"});
                    continue;
                }
                entity.components.push_back(
                    SceneComponent{std::move(component.key), std::move(component.value)});
            }
        } else {
            issues.push_back({at, "unknown key"});
        }
    }
    // A missing id is reported only when the entity has no other issue, so an `id` that is a
    // number gives "must be a string" without a second message.
    if (!has_id && issues.size() == before) issues.push_back({path + ".id", "missing"});
    if (issues.size() != before) return std::nullopt;
    return entity;
}

}  // namespace

std::expected<std::vector<SceneEntity>, Issues> read_scene(DataValue scene) {
    Issues issues;
    DataMap* root = scene.as_map();
    if (root == nullptr) return std::unexpected(Issues{{scene_name, "expected an object"}});
    std::vector<SceneEntity> entities;
    // An object without `entities` gives an empty scene, not an issue.
    for (DataEntry& entry : *root) {
        if (entry.key != "entities") {
            issues.push_back({fmt::format("{}: {}", scene_name, entry.key), "unknown key"});
            continue;
        }
        DataList* list = entry.value.as_list();
        if (list == nullptr) {
            issues.push_back({fmt::format("{}: entities", scene_name), "must be a list"});
            continue;
        }
        // The index is the position in the scene's own list, refused elements included. Reading
        // goes on after a refused entity so that the later ones are checked too.
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (auto entity = read_entity((*list)[i], i, issues)) {
                entities.push_back(std::move(*entity));
            }
        }
    }
    if (!issues.empty()) return std::unexpected(std::move(issues));
    return entities;
}

}  // namespace dravo::package
