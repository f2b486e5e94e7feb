#pragma once
// What the kit offers whoever draws its maps: whether a world uses the rpg block, the tile
// sprites of the map copy a viewer is on (kept per viewer until the copy or the maps change),
// the camera's rectangle over that copy with a short fade-in after each change of copy, and the
// tileset images of the viewer's map. The server itself draws nothing and never calls them.

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-kit-rpg/world/event_sprites.h"
#include "morva/morva-world/ids.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

/// Seconds over which a new map copy fades in under the camera.
inline constexpr double map_fade_seconds = 0.35;

/// What a viewer's tile sprites were built for: the map, the copy, the viewer and the revision
/// of the world's maps.
struct MapTileKey {
    std::string map;
    std::uint32_t copy = 0;
    world::ScriptId viewer = 0;
    std::uint32_t revision = 0;
    bool operator==(const MapTileKey&) const = default;
};

/// What the kit keeps for one viewer between calls.
struct MapViewCache {
    /// The tile sprites last built and their key (none before the first build).
    std::optional<MapTileKey> tiles_key;
    std::vector<SpriteInstance> tiles;
    /// The map copy the camera last saw the viewer on (none: off every map, or not yet seen)
    /// and when that last changed (s).
    std::optional<std::pair<std::string, std::uint32_t>> copy;
    double changed_at = 0;
};

/// Who maps are drawn for: a player by script id, or no particular player; the drawer's clock
/// (s); and the viewer's cache box, which the kit fills.
struct MapViewer {
    std::optional<world::ScriptId> player;
    double now = 0;
    std::any cache;
};

/// The camera's rectangle over a map (m) and the opacity it is drawn with.
struct MapCameraBounds {
    float min_x = 0;
    float max_x = 0;
    float min_z = 0;
    float max_z = 0;
    float y = 0;
    float opacity = 1;
    bool operator==(const MapCameraBounds&) const = default;
};

/// Whether the world's game uses the rpg block.
bool rpg_block_in_use(const world::World& world);

/// The viewer's cache: made empty on first use, and in place of a box of any other type.
MapViewCache& view_cache(MapViewer& viewer);

/// Appends the tile sprites of the viewer's map copy, drawn with the drawer's `images`. A player
/// draws the copy its `Phase` names (nothing without one or without maps), kept in its cache
/// and rebuilt only when the copy, the player or the maps' revision differs; no particular
/// player draws copy 0 of the start map, built anew each time.
void map_tile_view(const world::World& world, MapViewer& viewer, const ImageIndex& images,
                   std::vector<SpriteInstance>& out);

/// Sets the bounds to the rectangle of the player's map copy and fades their opacity in over
/// `map_fade_seconds` after each change of copy; off every map only the change time moves. No
/// particular player, or a world without maps, leaves them as they are.
void map_camera_bounds(const world::World& world, MapViewer& viewer, MapCameraBounds& bounds);

/// The tileset image references of the viewer's map (the player's `Phase` map, or the start
/// map for no particular player); empty without one or without maps.
std::vector<std::string> map_tileset_refs(const world::World& world,
                                          std::optional<world::ScriptId> player);

}  // namespace morva::kit_rpg
