#pragma once
// Walking on the grid: a player moves one map tile a step, `step_seconds` a step, turning to
// the pushed direction even when the step is blocked, and walks the path held in its
// `GridWalk` before any input. `grid_walk` is the kit's movement hook; it reads only the
// input, replicated components and the world's maps, so a client's prediction runs it too.
// `walk_tick` is its motion on one map copy, apart from the world.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::world {
struct ControlInput;
}

namespace morva::kit_rpg {

/// Facings: 0 down, 1 up, 2 left, 3 right.
using Facing = std::uint8_t;

/// One player's walking state on a map copy, in tiles of the copy (x right, y down).
struct WalkPlace {
    float u = 0;
    float v = 0;
    Facing facing = 0;
    /// The steps still to walk, first step first.
    std::vector<Facing> queue;
    bool operator==(const WalkPlace&) const = default;
};

/// What one tick of walking starts from besides the place.
struct WalkTick {
    /// Metres to move this tick.
    float budget = 0;
    bool frozen = false;
    /// The pushed direction in map axes (x along u, z along v).
    float dx = 0;
    float dz = 0;
    /// Whether a tile is closed to the player.
    std::function<bool(std::int32_t x, std::int32_t y)> blocked;
};

/// The facing of a yaw (rad): down near 0, up near ±π, right for positive, left for negative.
Facing facing_of_yaw(float yaw);

/// The facings of a path's letters d, u, l, r; other characters are skipped.
std::vector<Facing> read_walk_path(std::string_view path);

/// The letters d, u, l, r of the facings.
std::string walk_path_text(const std::vector<Facing>& queue);

/// Moves the place by one tick.
void walk_tick(WalkPlace& place, const WalkTick& tick);

/// The movement hook: true when the player walks on the grid and was moved (or held) here.
bool grid_walk(world::World& world, world::ScriptId player, const world::ControlInput& input);

}  // namespace morva::kit_rpg
