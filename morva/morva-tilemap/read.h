#pragma once
// Reading a map file's JSON value into a `TileMap`, with every problem and warning at its path
// ("maps/{id}.json: {field path}"), and building a blank map for the map tools.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "dravo/dravo-package/issue.h"
#include "morva/morva-tilemap/tile_map.h"

namespace morva::tilemap {

using dravo::package::Issue;
using dravo::package::Issues;

/// A map read: the map and the warnings (events off the map).
struct ReadMap {
    TileMap map;
    Issues warnings;
};

/// Reads the value of `maps/{id}.json`; every problem found, in the order of the checks, when
/// there is any (the warnings are dropped then).
std::expected<ReadMap, Issues> parse_map_file(std::string_view id, const DataValue& value);

/// Whether a text is a map id (a map file's name): 1 to 32 bytes of a-z, 0-9, _ and -. The
/// one rule of map ids; the studio's edits and the block settings check ids with it too.
bool is_map_id(std::string_view id);

/// A blank map: the one tileset reference (none when empty, and then a fill of 0), a ground of
/// `fill`, empty overhead and collision, no decor layer and no event. Refuses what the reader
/// would: a bad map id, a side of 0 or above 128, a name over 128 bytes, a fill past
/// 4096 × the references, a reference of over 128 bytes.
std::expected<TileMap, Issue> new_tile_map(std::string_view id, std::string_view name,
                                           std::uint32_t width, std::uint32_t height,
                                           std::string_view tileset_ref, std::uint32_t fill);

/// "maps/{id}.json".
std::string map_file_path(std::string_view id);

}  // namespace morva::tilemap
