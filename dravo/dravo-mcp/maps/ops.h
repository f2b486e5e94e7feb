#pragma once
// The map ops of `edit_map`: a list of JSON ops ("new", "set", "draw", "rect", "fill", "resize",
// "event", "remove_event", "delete") run in order on a copy of one map of the studio document,
// all or nothing, tile names taken from the stock tile-name table. The outcome is one `set_map`
// studio op with the map's new content (none when the ops delete it) and the warnings: events
// a resize removed, then doors of any map that lead nowhere.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dravo/dravo-mcp/maps/view.h"
#include "dravo/dravo-studio/doc/ops.h"
#include "lib/json/value.h"
#include "morva/morva-tilemap/tile_map.h"

namespace dravo::mcp_tools {

/// The studio edit that a list of map ops comes to, and what the ops warn of.
struct MapEdit {
    studio::op::SetMap op;
    std::vector<std::string> warnings;
};

/// Runs the ops on map `id` of the document; "op {i}: {why}" names the first that fails.
std::expected<MapEdit, std::string> apply_map_ops(const DocMaps& maps, std::string_view id,
                                                  const std::vector<json::Value>& ops,
                                                  const TileNames& names);

/// A tile name ("", "empty", "grass", "tiles_town/tileset:grass") as a tile number of the map;
/// the map comes back with the stock sheet added to its `tileset_refs` when it needs one.
std::expected<std::pair<morva::tilemap::TileMap, std::uint32_t>, std::string> resolve_tile_name(
    const morva::tilemap::TileMap& map, std::string_view name, const TileNames& names);

}  // namespace dravo::mcp_tools
