/*
 * Loads the tile maps of a top-down game into the world and gives their copies fixed bodies.
 * Loading parses the files, keeps one map per id, sorts them and stores the `TileMaps` resource;
 * only then does it build copy 0 of each, because the build reads its map back from that resource.
 * Further copies are built on demand by the same function, which records the map index and copy
 * number so that the bodies are made once. Bodies, sprites and player tiles share one formula for
 * the row where a copy starts, which keeps them aligned.
 */
#include "morva/morva-kit-rpg/world/tile_maps.h"

#include <algorithm>

#include "morva/morva-tilemap/query.h"
#include "morva/morva-tilemap/read.h"
#include "morva/morva-world/blocks/engine_work.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {
namespace {

constexpr float map_gap_rows = 64;
// Serves as both the half height and the centre's y, so a solid box reaches from y = 0 to y = 4.
constexpr float solid_half_height = 2;

physics::BodyHandle add_box(world::World& world, const TileBox& box) {
    return world.physics->add_fixed_body(physics::BoxShape{box.half}, box.centre,
                                         physics::Quat{0, 0, 0, 1});
}

}  // namespace

const TileMaps* world_maps(const world::World& world) { return world.store.resource<TileMaps>(); }

bool rpg_maps_loaded(const world::World& world) {
    const TileMaps* maps = world_maps(world);
    // Loading stores the resource even when none of its files could be read, so its presence alone
    // does not mean there is a map.
    return maps && !maps->maps.empty();
}

// Copies of a map follow one another along z with the gap between them. With 20 rows and `oz` 0,
// copy 1 starts at 84 and copy 2 at 168.
float copy_row_start(const PlacedMap& placed, std::uint32_t copy) {
    return placed.oz +
           static_cast<float>(copy) * (static_cast<float>(placed.map.height) + map_gap_rows);
}

std::vector<TileBox> solid_tile_boxes(const PlacedMap& placed, std::uint32_t copy) {
    const float oz = copy_row_start(placed, copy);
    std::vector<TileBox> out;
    for (const tilemap::SolidRect& r : tilemap::solid_rects(placed.map)) {
        // Boxes are given by centre and half extents. A rectangle at tile (3, 5), 4 wide and 2
        // high, on a map at (192, 0) gets the half extents 2 and 1 and its centre at x = 197, z =
        // 6.
        const float w = static_cast<float>(r.width) / 2;
        const float h = static_cast<float>(r.height) / 2;
        out.push_back(TileBox{{placed.ox + static_cast<float>(r.x) + w, solid_half_height,
                               oz + static_cast<float>(r.y) + h},
                              {w, solid_half_height, h}});
    }
    return out;
}

void build_map_copy(world::World& world, std::size_t map_index, std::uint32_t copy) {
    TileMaps* maps = world.store.resource_mut<TileMaps>();
    // Without physics nothing is recorded in `built`, so the copy can still be built later.
    if (!maps || map_index >= maps->maps.size() || !world.physics) return;
    const auto key = std::pair{static_cast<std::uint64_t>(map_index), copy};
    // Has to come before any body is added, or a second call would lay a second floor and walls
    // over the first.
    if (maps->built.contains(key)) return;
    // A copy first built for a script's travel is still the engine's work.
    static constexpr char copies_work = 0;
    const world::EngineWork work(world, &copies_work);
    const PlacedMap& placed = maps->maps[map_index];
    const float w = static_cast<float>(placed.map.width);
    const float h = static_cast<float>(placed.map.height);
    const float ox = placed.ox;
    const float oz = copy_row_start(placed, copy);
    // The floor comes first, 1 m thick with its top at y = 0, then the four walls, whose inner
    // faces lie on the map's edges. The two walls along z reach 1 m further at both ends, which
    // closes the corners.
    const TileBox frame[] = {
        {{ox + w / 2, -0.5f, oz + h / 2}, {w / 2, 0.5f, h / 2}},
        {{ox - 0.5f, 2, oz + h / 2}, {0.5f, 2, h / 2 + 1}},
        {{ox + w + 0.5f, 2, oz + h / 2}, {0.5f, 2, h / 2 + 1}},
        {{ox + w / 2, 2, oz - 0.5f}, {w / 2, 2, 0.5f}},
        {{ox + w / 2, 2, oz + h + 0.5f}, {w / 2, 2, 0.5f}},
    };
    // The floor and walls stay for the world's life; only the solid tiles' handles are kept.
    for (const TileBox& box : frame) add_box(world, box);
    // A copy without solid tiles is recorded too, with an empty list, and so still counts as
    // built.
    maps->built.emplace(key, add_solid_bodies(world, placed, copy));
}

std::vector<physics::BodyHandle> add_solid_bodies(world::World& world, const PlacedMap& placed,
                                                  std::uint32_t copy) {
    std::vector<physics::BodyHandle> solids;
    if (!world.physics) return solids;
    const std::vector<TileBox> boxes = solid_tile_boxes(placed, copy);
    // No compound is made from zero pieces; the caller gets an empty list instead of a handle.
    if (boxes.empty()) return solids;
    // One fixed body holds a copy's solid rectangles: a map of thousands of them is one entry
    // of the broad phase, not thousands, and the copy's rebuild still removes one handle.
    const physics::Vec3 origin{placed.ox, 0, copy_row_start(placed, copy)};
    std::vector<physics::CompoundPiece> pieces;
    pieces.reserve(boxes.size());
    for (const TileBox& box : boxes) {
        // The body stands at the copy's corner, so its pieces are placed relative to that corner:
        // a box centred at x = 197 on a map at 192 becomes a piece at x = 5.
        pieces.push_back(physics::BoxPiece{
            {box.centre.x - origin.x, box.centre.y - origin.y, box.centre.z - origin.z},
            box.half});
    }
    const std::uint32_t shape = world.physics->add_compound(pieces);
    solids.push_back(world.physics->add_fixed_body(physics::CompoundShape{shape, 0.0f}, origin,
                                                   physics::Quat{0, 0, 0, 1}));
    return solids;
}

dravo::package::Issues load_rpg_maps(world::World& world,
                                     const std::vector<dravo::package::SectionFile>& files,
                                     bool top_down) {
    dravo::package::Issues issues;
    if (files.empty()) return issues;
    if (!top_down) return issues;
    std::vector<tilemap::TileMap> kept;
    for (const dravo::package::SectionFile& file : files) {
        auto read = tilemap::parse_map_file(file.id, file.value);
        if (!read) {
            // A file that fails adds its issues and is passed over; the other maps still load.
            issues.insert(issues.end(), read.error().begin(), read.error().end());
            continue;
        }
        // The first file with an id wins, and later ones with the same id are left out.
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const tilemap::TileMap& m) {
            return m.id == read->map.id;
        });
        if (!seen) kept.push_back(std::move(read->map));
    }
    // The place in this order becomes the map index, which picks the origin and forms part of the
    // key in `built`. Sorting makes it independent of the order of the files, and as the ids are
    // unique by now there are no ties.
    std::sort(kept.begin(), kept.end(),
              [](const tilemap::TileMap& a, const tilemap::TileMap& b) { return a.id < b.id; });
    const auto origins = tilemap::map_origins(kept.size());
    TileMaps maps;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        maps.maps.push_back(PlacedMap{std::move(kept[i]), origins[i].first, origins[i].second});
    }
    // Taken before the move below, after which `maps` must not be relied on for its size.
    const std::size_t count = maps.maps.size();
    world.store.insert_resource(std::move(maps));
    if (world.physics) world.physics->set_deferred_updates(true);
    for (std::size_t i = 0; i < count; ++i) build_map_copy(world, i, 0);
    if (world.physics) world.physics->set_deferred_updates(false);
    return issues;
}

rpg::MapShape map_shape(const tilemap::TileMap& map) {
    rpg::MapShape shape;
    shape.id = map.id;
    shape.width = static_cast<std::int32_t>(map.width);
    shape.height = static_cast<std::int32_t>(map.height);
    shape.walkable.reserve(static_cast<std::size_t>(map.width) * map.height);
    for (std::int32_t y = 0; y < shape.height; ++y) {
        for (std::int32_t x = 0; x < shape.width; ++x) {
            // Tiles are stored row by row, so tile (x, y) is at y × width + x: on a map 10 wide,
            // tile (3, 2) is entry 23.
            shape.walkable.push_back(tilemap::tile_blocked(map, x, y) ? 0 : 1);
        }
    }
    for (const auto& event : map.events) shape.events.push_back(event.id);
    return shape;
}

}  // namespace morva::kit_rpg
