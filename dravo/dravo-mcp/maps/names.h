#pragma once
// The stock tile-name table shared by the map tools: one entry per stock tile sheet of 32 × 32
// cells ("stock:tiles_town/tileset"), with its named cells in the library's order. `get_map`
// describes tiles by these names and `edit_map` paints with them.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-package/media/stock_images.h"

namespace dravo::mcp_tools {

/// One stock tile sheet: its key "stock:{set}/{image}" and its (tile name, frame) pairs.
struct TileSheetNames {
    std::string key;
    std::vector<std::pair<std::string, std::uint32_t>> tiles;
    bool operator==(const TileSheetNames&) const = default;
};

/// The stock tile-name table, in library order.
using TileNames = std::vector<TileSheetNames>;

/// The sheets of a library that the map tools name: sets "tiles_*" with 32 × 32 frames and at
/// least one named tile.
TileNames tile_names_of(std::span<const package::StockImage> library);

/// The table of the built-in library, built once by the first caller (empty when the library
/// does not load); afterwards only read.
const TileNames& stock_tile_names();

/// The sheet whose key equals `key`, or null.
const TileSheetNames* find_sheet(const TileNames& names, std::string_view key);

}  // namespace dravo::mcp_tools
