#pragma once
// What `get_map` shows of the studio document's tile maps: a summary of every map that loads,
// or one map as text: each tile layer as rows of characters with a legend naming the tile
// behind each character, collision as rows of "#" and ".", and the events as stored.

#include <expected>
#include <map>
#include <string>
#include <string_view>

#include "dravo/dravo-mcp/maps/names.h"
#include "dravo/dravo-package/values/data_value.h"
#include "dravo/dravo-studio/doc/shared.h"
#include "lib/mcp/protocol.h"

namespace dravo::mcp_tools {

/// The document's maps: id to the map file's value, in byte order of the ids.
using DocMaps = std::map<std::string, studio::Shared<package::DataValue>>;

/// The characters a view hands out to tiles, in order of first appearance.
inline constexpr std::string_view legend_alphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$%&*+=?@^~<>()[]{}|/\\;,";

/// {"maps": [...]}: id, name, size, hub, encounters and event count of every map that loads.
mcp::Json map_summaries(const DocMaps& maps);

/// The view of one map, or why there is none.
std::expected<mcp::Json, std::string> map_view(const DocMaps& maps, std::string_view id,
                                               const TileNames& names);

/// A tileset reference with every leading "stock:" taken off.
std::string_view without_stock_prefix(std::string_view reference);

}  // namespace dravo::mcp_tools
