#pragma once
// The edits behind the map tools, each a pure function: it copies the map, changes the copy and
// returns it, or one `Issue` (paths relative to the map file) and no map. Also the writer of a
// map back to its file's JSON value, which the reader reads back into the same map.

#include <cstdint>
#include <expected>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "morva/morva-tilemap/tile_map.h"

namespace morva::tilemap {

using dravo::package::Issue;

enum class LayerKind : std::uint8_t { ground, decor, overhead, collision };

/// A layer of a map; `decor` picks a decor layer (0 to 3), the other kinds ignore it.
struct MapLayer {
    LayerKind kind = LayerKind::ground;
    std::uint8_t decor = 0;
};

/// A cell position.
struct TileCell {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
};

/// A rectangle of cells: the top-left cell and the size.
struct TileRect {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t w = 0;
    std::uint32_t h = 0;
};

/// "layers.ground", "layers.decor[{i}]", "layers.overhead" or "collision".
std::string layer_path(MapLayer layer);

/// One cell's value (collision 0 or 1; a decor layer not there yet reads 0). The index must be
/// inside the map.
std::uint32_t map_cell(const TileMap& map, MapLayer layer, std::size_t index);

/// Writes one cell of the caller's own map; a decor layer past the last is added, zero-filled,
/// with those before it; a decor index of 4 or more is refused.
std::expected<void, Issue> set_map_cell(TileMap& map, MapLayer layer, std::size_t index,
                                        std::uint32_t value);

/// Whether a value may stand in a cell of the layer, with that many tilesets.
std::expected<void, Issue> check_tile_number(std::size_t tilesets, MapLayer layer,
                                             std::uint32_t value);

std::expected<TileMap, Issue> set_cells(const TileMap& map, MapLayer layer,
                                        std::span<const TileCell> cells, std::uint32_t value);
std::expected<TileMap, Issue> fill_rect(const TileMap& map, MapLayer layer, TileRect rect,
                                        std::uint32_t value);
/// Removes every event of that id.
std::expected<TileMap, Issue> remove_event(const TileMap& map, std::string_view id);
/// The map with the reference found or appended, and its position.
std::expected<std::pair<TileMap, std::size_t>, Issue> add_tileset_ref(const TileMap& map,
                                                                     std::string_view reference);

/// A resized map and a note per event it removed.
struct Resized {
    TileMap map;
    dravo::package::Issues notes;
};
std::expected<Resized, Issue> resize_map(const TileMap& map, std::uint32_t width,
                                         std::uint32_t height);

/// One layer cut or grown to a new size, the top-left corner kept.
template <typename Cell>
std::vector<Cell> resized_layer(std::span<const Cell> cells, std::uint32_t old_width,
                                std::uint32_t old_height, std::uint32_t width,
                                std::uint32_t height) {
    std::vector<Cell> out(static_cast<std::size_t>(width) * height, 0);
    for (std::uint32_t y = 0; y < height && y < old_height; ++y) {
        for (std::uint32_t x = 0; x < width && x < old_width; ++x) {
            const std::size_t from = static_cast<std::size_t>(y) * old_width + x;
            if (from < cells.size()) out[static_cast<std::size_t>(y) * width + x] = cells[from];
        }
    }
    return out;
}

/// The map as its file's JSON object, with what the reader kept of the file written back.
DataValue tile_map_to_json(const TileMap& map);

}  // namespace morva::tilemap
