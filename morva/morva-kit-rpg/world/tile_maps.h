#pragma once
// The role-playing maps inside a running world: the `TileMaps` resource (the maps in id order,
// each at its origin 192 m apart along x), their loading at world build, and the fixed bodies
// of one copy of a map (floor, four walls and one box per rectangle of solid tiles, 4 m tall).
// Copy c of a map h tiles high lies c × (h + 64) m along z from copy 0.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/package.h"
#include "morva/morva-physics/physics_types.h"
#include "morva/morva-rpg/adventure/adventure.h"
#include "morva/morva-tilemap/tile_map.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

/// One loaded map and the world position of its tile corner (0, 0) (m).
struct PlacedMap {
    tilemap::TileMap map;
    float ox = 0, oz = 0;
};

/// The world's maps.
struct TileMaps {
    /// In ascending byte order of id; the position is the map index.
    std::vector<PlacedMap> maps;
    /// The copies whose bodies exist, with the bodies of their solid tiles.
    std::map<std::pair<std::uint64_t, std::uint32_t>, std::vector<physics::BodyHandle>> built;
    /// One more each time a map is replaced.
    std::uint32_t version = 0;
};

/// A box: its centre and half extents (m).
struct TileBox {
    physics::Vec3 centre;
    physics::Vec3 half;
    bool operator==(const TileBox&) const = default;
};

/// The world's maps, or null when it loaded none.
const TileMaps* world_maps(const world::World& world);

/// Whether the world holds maps: the run condition of the rpg block's two map hooks.
bool rpg_maps_loaded(const world::World& world);

/// Loads the package's map files into the world (nothing without files) and builds copy 0 of
/// each; a game that is not top-down loads none. The problems of files that fail to read; the
/// warnings about the folder (a game that is not top-down, a file's own) are the folder
/// check's, told once by the package's load, not again here.
dravo::package::Issues load_rpg_maps(world::World& world,
                                     const std::vector<dravo::package::SectionFile>& files,
                                     bool top_down);

/// Builds one copy's bodies once; nothing for an unknown map index.
void build_map_copy(world::World& world, std::size_t map_index, std::uint32_t copy);

/// Adds one fixed body holding every box of the copy's solid tiles; its handle (none when the
/// copy has no solid tile).
std::vector<physics::BodyHandle> add_solid_bodies(world::World& world, const PlacedMap& placed,
                                                  std::uint32_t copy);

/// The z of the first row of a copy (m).
float copy_row_start(const PlacedMap& placed, std::uint32_t copy);

/// One box per rectangle of the copy's solid tiles.
std::vector<TileBox> solid_tile_boxes(const PlacedMap& placed, std::uint32_t copy);

/// The map as the save rules see it: 1 for each open tile, 0 for each solid one.
rpg::MapShape map_shape(const tilemap::TileMap& map);

}  // namespace morva::kit_rpg
