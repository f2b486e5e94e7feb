#pragma once
// Questions asked of a parsed map: whether a tile is solid, the rectangles that cover its solid
// tiles, the draw runs of its layers, where maps sit in the world, and whether the doors of its
// events (and the RPG start) lead somewhere a player can stand. Nothing here changes a map.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "morva/morva-tilemap/tile_map.h"

namespace morva::tilemap {

/// Solid tiles covered greedily, in tiles: the top-left tile and the size (each at least 1).
struct SolidRect {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const SolidRect&) const = default;
};

enum class DrawLayer : std::uint8_t { ground, decor, overhead };

/// One horizontal run of equal tiles in one row of one layer; x, y are the run's centre in tiles
/// from the origin.
struct TileDraw {
    std::uint64_t tileset = 0;
    float x = 0;
    float y = 0;
    std::uint32_t frame = 0;
    std::uint32_t run = 0;
    DrawLayer layer = DrawLayer::ground;
    /// The decor layer's position in the map's list.
    std::uint8_t decor = 0;
    bool operator==(const TileDraw&) const = default;
};

/// Where a travel command leads; x, y are −1 when the command has no number for them.
struct DoorTarget {
    std::string map;
    std::int32_t x = -1;
    std::int32_t y = -1;
    bool operator==(const DoorTarget&) const = default;
};

/// A start position: the map id and its tile.
struct MapStart {
    std::string map;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

/// Whether a walker may not stand on the tile: off the map is solid.
bool tile_blocked(const TileMap& map, std::int32_t x, std::int32_t y);

/// The solid tiles as rectangles that do not overlap, by top row, then left column.
std::vector<SolidRect> solid_rects(const TileMap& map);

/// Appends the draws of one layer: row by row, left to right, one draw per run of equal tiles.
void layer_draws(std::uint32_t width, std::uint32_t height, std::span<const std::uint32_t> cells,
                 DrawLayer layer, std::uint8_t decor, std::pair<float, float> origin,
                 std::vector<TileDraw>& out);

/// The draws of the ground, each decor layer in order, then the overhead layer.
std::vector<TileDraw> map_draws(const TileMap& map, std::pair<float, float> origin);

/// Map i lies at (192 × i, 0) metres.
std::vector<std::pair<float, float>> map_origins(std::size_t count);

/// Appends the target of every travel command in a command tree, in order.
void collect_doors(const DataValue& value, std::vector<DoorTarget>& out);

/// The doors of every map's event pages that lead nowhere a player can stand, then the start's.
dravo::package::Issues check_map_doors(std::span<const TileMap> maps,
                                       const std::optional<MapStart>& start);

}  // namespace morva::tilemap
