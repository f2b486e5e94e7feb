#pragma once
// Scene-folder markers: the folder an entity came from in the scene, and the mark of an entity
// whose folder is switched off. A disabled entity keeps its id and components but is left out
// of snapshots, gets no part body and is no spawn point.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::world {

/// The entity's folder path in the scene, folder names separated by "/".
struct SceneFolder {
    std::string path;
};

/// Present on an entity whose scene folder is switched off.
struct Disabled {};

/// Whether a folder path lies in `folder`: equal, or longer with "/" right after it ("a/b" holds
/// "a/b/c", not "a/bc").
bool path_in_folder(std::string_view path, std::string_view folder);

/// The folder path of a live entity; none without one.
std::optional<std::string> folder_of(const World& world, ScriptId id);

/// Live ids, ascending, whose folder is `folder` or lies inside it ("a/b" lists "a/b" and
/// "a/b/c", not "a/bc").
std::vector<ScriptId> ids_in_folder(const World& world, std::string_view folder);

/// Whether a live entity carries `Disabled`.
bool is_disabled(const World& world, ScriptId id);

}  // namespace morva::world
