#pragma once
// Painting on maps for the map tools: text rows drawn through a legend onto several layers at
// once, bordered areas from a set of 13 edge tiles, and flood fills. Pure, like the edits:
// a changed copy or one `Issue`.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-tilemap/edit.h"

namespace morva::tilemap {

/// What one legend character paints; every field may be absent.
struct LegendEntry {
    std::optional<std::uint32_t> ground;
    std::optional<std::uint32_t> decor;
    std::uint8_t decor_layer = 0;
    std::optional<std::uint32_t> overhead;
    /// The base tile of an edge set: tiles base to base + 12.
    std::optional<std::uint32_t> area;
    std::optional<bool> solid;
};

/// A legend by character, in ascending character order.
using Legend = std::map<char32_t, LegendEntry>;

/// Draws the rows (row r at y0 + r, character c at x0 + c; spaces leave cells alone), then
/// re-borders every area the legend names.
std::expected<TileMap, Issue> draw_rows(const TileMap& map, std::uint32_t x0, std::uint32_t y0,
                                        std::span<const std::string> rows, const Legend& legend);

/// Writes the edge set's tiles over the masked cells by their neighbours (the map's edge counts
/// as area).
std::expected<TileMap, Issue> paint_area(const TileMap& map, MapLayer layer,
                                         std::span<const std::uint8_t> mask, std::uint32_t base);

/// Sets the four-connected cells of the start's value to `value`.
std::expected<TileMap, Issue> flood_fill(const TileMap& map, MapLayer layer, std::uint32_t x,
                                         std::uint32_t y, std::uint32_t value);

}  // namespace morva::tilemap
