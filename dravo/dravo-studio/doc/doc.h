#pragma once
// StudioDoc: the editable form of one game that a studio works on: the game's name, its scene
// entities, its pinned blocks, its scripts, the manifest's tables and its tile maps. It is a
// plain value: a copy shares the entities, tables and maps that later edits do not replace
// (`Shared`), so copying a large document for each edit stays cheap. Equality is structural,
// in order (numbers as floats, so a NaN never equals).

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/package.h"
#include "dravo/dravo-studio/doc/ops.h"
#include "dravo/dravo-studio/doc/shared.h"

namespace dravo::studio {

/// One game's editable document.
struct StudioDoc {
    /// The game's name from the manifest.
    std::string name;
    /// The scene's entities in scene order.
    std::vector<Shared<StudioEntity>> entities;
    /// The pinned blocks in manifest order.
    std::vector<BlockPin> blocks;
    /// Script key ("server/main.luau") to source, in byte order of the keys.
    std::map<std::string, std::string> scripts;
    /// Table name to its rows, in byte order of the names.
    std::map<std::string, Shared<DataList>> tables;
    /// Map id to the whole map document, in byte order of the ids.
    std::map<std::string, Shared<DataValue>> maps;

    bool operator==(const StudioDoc&) const = default;
};

/// The position of the first entity with this id, or none.
std::optional<std::size_t> find_entity(const StudioDoc& doc, std::string_view id);

/// The script key of a package script: "{side}/{path}.luau".
std::string script_key(package::Side side, std::string_view path);

/// A script as the package holds it.
struct KeyedScript {
    std::string path;
    std::string source;
    package::Side side = package::Side::Server;
    bool operator==(const KeyedScript&) const = default;
};

/// The reverse of `script_key`: the key must begin with exactly "server/", "client/" or
/// "shared/" and end in ".luau"; the path between may hold slashes. Any other key gives none.
std::optional<KeyedScript> script_from_key(std::string_view key, std::string_view source);

/// The document's entities as the package holds them (copies), for the scene writer.
std::vector<StudioEntity> doc_entities(const StudioDoc& doc);

}  // namespace dravo::studio
