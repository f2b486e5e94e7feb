/*
 * Works out what a viewer sees of the tile maps: sprites, camera rectangle and tileset images. A
 * player's `Phase` gives the map and the copy, while a viewer without a player gets the start
 * map's sprites and tilesets and no camera change. Tile sprites and the fade's start time live in
 * one cache inside the viewer, but each has its own record of the copy, so the two calls may come
 * in either order.
 */
#include "morva/morva-kit-rpg/view/map_view.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-kit-rpg/world/event_copies.h"
#include "morva/morva-kit-rpg/world/map_sprites.h"
#include "morva/morva-kit-rpg/world/tile_maps.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {
namespace {

// The loaded map the player's Phase names and the copy it is on; none off every map.
std::optional<std::pair<const PlacedMap*, std::uint32_t>> player_copy(const world::World& world,
                                                                      world::ScriptId player) {
    const TileMaps* maps = world_maps(world);
    if (!maps) return std::nullopt;
    const auto phase = world::phase_of(world, player);
    if (!phase) return std::nullopt;
    const auto index = map_index_of(*maps, phase->map);
    if (!index) return std::nullopt;
    // The pointer leads into the world's own maps, so the result must be used before those change.
    return std::pair{&maps->maps[*index], phase->slot};
}

}  // namespace

bool rpg_block_in_use(const world::World& world) {
    return world::uses_block(world.registry, "rpg");
}

MapViewCache& view_cache(MapViewer& viewer) {
    // The pointer form of `any_cast` gives null for an empty box or another type, where the
    // reference form would throw.
    if (auto* cache = std::any_cast<MapViewCache>(&viewer.cache)) return *cache;
    return viewer.cache.emplace<MapViewCache>();
}

void map_tile_view(const world::World& world, MapViewer& viewer, const ImageIndex& images,
                   std::vector<SpriteInstance>& out) {
    if (!rpg_maps_loaded(world)) return;
    if (!viewer.player) {
        const auto spot = rpg_start_spot(world);
        if (!spot) return;
        const auto sprites = loaded_map_tile_sprites(world, images, spot->map, 0);
        out.insert(out.end(), sprites.begin(), sprites.end());
        return;
    }
    auto phase = world::phase_of(world, *viewer.player);
    if (!phase) return;
    MapTileKey key{std::move(phase->map), phase->slot, *viewer.player, world_maps(world)->version};
    MapViewCache& cache = view_cache(viewer);
    // An empty key differs from any key, so the first call always builds.
    if (cache.tiles_key != key) {
        cache.tiles = loaded_map_tile_sprites(world, images, key.map, key.copy);
        // The key is stored after the tiles: if building throws, the old key still matches the old
        // tiles.
        cache.tiles_key = std::move(key);
    }
    out.insert(out.end(), cache.tiles.begin(), cache.tiles.end());
}

void map_camera_bounds(const world::World& world, MapViewer& viewer, MapCameraBounds& bounds) {
    if (!viewer.player || !rpg_maps_loaded(world)) return;
    const double now = viewer.now;
    MapViewCache& cache = view_cache(viewer);
    const auto on = player_copy(world, *viewer.player);
    if (!on) {
        // Forgetting the copy makes a return to the same one count as a change, so it fades in
        // again.
        cache.copy.reset();
        cache.changed_at = now;
        return;
    }
    const auto& [placed, copy] = *on;
    std::pair<std::string, std::uint32_t> seen{placed->map.id, copy};
    // A clock that has gone back restarts the fade; otherwise the map would stay invisible until
    // the old time was reached again.
    if (cache.copy != seen || now < cache.changed_at) {
        cache.copy = std::move(seen);
        cache.changed_at = now;
    }
    bounds.min_x = placed->ox;
    bounds.max_x = placed->ox + static_cast<float>(placed->map.width);
    bounds.min_z = copy_row_start(*placed, copy);
    bounds.max_z = bounds.min_z + static_cast<float>(placed->map.height);
    bounds.y = 0;
    const double since = now - cache.changed_at;
    // Halfway, at 0.175 s, this gives 0.5. A time that is not finite shows the map in full.
    const double fade =
        std::isfinite(since) ? std::min(1.0, std::max(0.0, since / map_fade_seconds)) : 1.0;
    // This scales the opacity passed in, so reusing the same bounds on each call would multiply
    // the fades together.
    bounds.opacity = static_cast<float>(bounds.opacity * fade);
}

std::vector<std::string> map_tileset_refs(const world::World& world,
                                          std::optional<world::ScriptId> player) {
    const TileMaps* maps = world_maps(world);
    if (!maps) return {};
    std::optional<std::string> map;
    // A player without a `Phase` gets no map, not the start map.
    if (player) {
        if (auto phase = world::phase_of(world, *player)) map = std::move(phase->map);
    } else if (auto spot = rpg_start_spot(world)) {
        map = std::move(spot->map);
    }
    const auto index = map ? map_index_of(*maps, *map) : std::nullopt;
    if (!index) return {};
    return maps->maps[*index].map.tileset_refs;
}

}  // namespace morva::kit_rpg
