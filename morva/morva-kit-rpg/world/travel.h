#pragma once
// Walking the maps tile by tile and travel between them: the map and tile a player stands on,
// whether a step onto a tile is allowed, the rpg block's movement and start settings, and
// `run_travel`, which puts a player on a tile of a map (a copy of its own on a private map,
// copy 0 on a hub) with its own copies of the map's events. Players are named by their key.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "morva/morva-kit-rpg/world/event_lookups.h"

namespace morva::kit_rpg {

/// The map and tile under a player, and whether it stands on the tile's centre.
struct MapTile {
    std::string map;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool centred = false;
    bool operator==(const MapTile&) const = default;
};

/// Where a new adventure starts; the facing counts 0 down, 1 up, 2 left, 3 right.
struct StartSpot {
    std::string map;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint8_t facing = 0;
    bool operator==(const StartSpot&) const = default;
};

/// Whether walking is on the grid, and how long one step takes (s).
struct GridMovement {
    bool grid = false;
    float step_seconds = 0;
    bool operator==(const GridMovement&) const = default;
};

/// The yaw a facing gives (rad): down 0, up π, left −π/2, right π/2.
float facing_yaw(std::uint8_t facing);

/// The tile under the player's character; none off the loaded maps.
std::optional<MapTile> player_map_tile(const world::World& world, world::ScriptId character);

/// Whether the player may step onto the tile of the map's copy.
bool tile_walkable(const world::World& world, std::string_view map, std::uint32_t player,
                   std::uint32_t copy, std::int32_t x, std::int32_t y);

/// The rpg block's `movement` and `step_seconds`; (false, 0) without maps or the block.
GridMovement rpg_grid_movement(const world::World& world);

/// The rpg block's start map, tile and facing; none when the start map is not loaded.
std::optional<StartSpot> rpg_start_spot(const world::World& world);

/// Puts the player on the tile of the map, facing `facing`; the refusal's text otherwise.
std::optional<std::string> run_travel(world::World& world, std::uint32_t player,
                                      std::string_view map, std::int32_t x, std::int32_t y,
                                      std::uint8_t facing);

}  // namespace morva::kit_rpg
