#pragma once
// The NPCs' navigation over the world: the `Nav` resource keeps one grid for every base and one
// for the space outside every base, each built from the boxes of the solid parts standing there
// and refreshed at most once a world tick (or again after `mark_nav_stale`). Two requests read
// it: a walkable path between two points, sharing a budget of 8 limited searches a world tick
// across all callers, and the nearest walkable point.
//
// Solid parts: entities with `Part` and `Transform` whose body is not dynamic, which collide and
// which hold no `Lift` (lift cars move).

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "morva/morva-nav/grid.h"
#include "morva/morva-nav/paths.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Limited path searches allowed in one world tick, across all callers.
inline constexpr std::uint32_t nav_searches_per_tick = 8;

/// One base's grid and the boxes it was built from, ordered by part id.
struct BaseNav {
    nav::NavGrid grid;
    std::vector<std::pair<std::uint32_t, nav::Box>> parts;
};

/// The navigation resource. The empty base key is the space outside every base and orders first.
struct Nav {
    /// The world tick of the last refresh; none: stale.
    std::optional<std::uint32_t> refreshed_tick;
    std::map<std::optional<std::uint32_t>, BaseNav> bases;
    std::uint32_t budget_tick = 0;
    std::uint32_t searches = 0;
    /// Room kept from one request to the next, so that a steady tick's refreshes and searches
    /// allocate nothing: the parts a refresh collects by base key (an empty list is a base
    /// without parts), the boxes a grid is refreshed from and the grid refresh's and a
    /// search's working lists. What they hold between requests means nothing.
    std::map<std::optional<std::uint32_t>, std::vector<std::pair<std::uint32_t, nav::Box>>>
        collected;
    std::vector<nav::Box> boxes;
    nav::GridRoom grid_room;
    nav::PathRoom room;
};

/// A part's position and world-space box (m).
struct PartBox {
    schema::Vec3 position;
    nav::Box box;
};

/// A found path: the waypoints to walk from the start (feet points), the start not among them.
struct NavPath {
    std::vector<nav::Point> points;
};
/// No grid where the start lies, or no way to the goal.
struct NoPath {};
/// The tick's limited searches are used up: ask again in a later tick.
struct Busy {};
using PathAnswer = std::variant<NavPath, NoPath, Busy>;

/// The box of a part from its form and pose: |size| (a sphere's largest side on every axis, a
/// cylinder's, cone's or torus's larger of x and z on both), turned by the normalised rotation
/// (the identity when that is refused).
PartBox part_box(const world::Part& part, const world::Transform& transform);

/// The box of an entity's part; none without `Part` or `Transform`.
std::optional<PartBox> part_box_of(const world::World& world, world::ScriptId id);

/// Makes the next request refresh, even within this tick.
void mark_nav_stale(world::World& world);

/// Brings the grids up to date with the world's solid parts, at most once a world tick unless
/// marked stale: bases whose boxes changed refresh the cells near the change, new bases build,
/// bases without solid parts drop their grid.
void refresh_nav(world::World& world);

/// A walkable path from an NPC's body position (its feet 0.9 m lower) to a goal on or near a
/// floor, on the grid of the base the start lies in. `limited` requests share the tick's budget;
/// the ninth of a tick answers `Busy` without searching.
PathAnswer find_npc_path(world::World& world, nav::Point start, nav::Point goal, bool limited);

/// What `find_npc_path_into` found: a path, none (`NoPath`), or the budget used up (`Busy`).
enum class PathFound : std::uint8_t { path, none, busy };

/// The same request with the path's waypoints into `out` (emptied first, its room kept), so
/// that a caller keeping `out` allocates nothing in a steady tick; `out` is empty unless a path
/// was found.
PathFound find_npc_path_into(world::World& world, nav::Point start, nav::Point goal, bool limited,
                             std::vector<nav::Point>& out);

/// The nearest walkable point within `radius` metres of a point, on the grid of its base.
std::optional<nav::Point> nearest_walkable_point(world::World& world, nav::Point point,
                                                 float radius);

/// The base key of a point: the slot of the first base holding it, or none outside every base.
std::optional<std::uint32_t> nav_base_key(const world::World& world, schema::Vec3 point);

/// The grid of a base key after `refresh_nav`; null when that base has none.
const nav::NavGrid* base_grid(world::World& world, std::optional<std::uint32_t> key);

/// The `Nav` resource, when a request made it.
const Nav* world_nav(const world::World& world);

}  // namespace morva::blocks
