#pragma once
// A player's one waypoint: set by scripts (`waypoint`), the guide block and a tap on a place of
// the full map (`set_waypoint` is the one road, firing `WaypointCleared` for a replaced one and
// `WaypointSet`), cleared by `clearWaypoint`, and kept by the `arrive` system: arrival (the
// waypoint goes, `Arrived` fires), the followed entity's position at most every 2 s, and with the
// `trail` setting the trail along walkable ground.
//
// Trails come from the npcs block's `find_npc_path` (from, to, limited) and
// `nearest_walkable_point` (point, radius) functions, found by handle: a list of points is a
// path (an empty one: no path), no answer means this tick's searches are used up (the trail
// waits a tick), and a failed call or an unbound function is no path. A waypoint on an entity that is gone
// stays at its last written position.

#include <array>
#include <optional>
#include <vector>

#include "morva/morva-blocks/blocks/navigation/live/nav_state.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// Arrival: within 3 m along the ground and 3 m in height.
inline constexpr float arrival_distance = 3.0f;
/// The feet lie this far below a player's position (m).
inline constexpr float feet_drop = 0.9f;
/// World seconds between refreshes of a waypoint.
inline constexpr double waypoint_refresh_seconds = 2.0;
/// Most trail points, the feet included.
inline constexpr std::size_t trail_limit = 64;

/// Writes the waypoint; on a taken write fires `WaypointCleared` for the one replaced, then
/// `WaypointSet`. Whether the write was taken.
bool set_waypoint(world::World& world, ScriptId player, const WaypointState& state);

BlockCallResult waypoint_call(world::World& world, std::span<const Value> args);
BlockCallResult clear_waypoint_call(world::World& world, std::span<const Value> args);

/// Makes a place mark of the player's view the waypoint, following the tapped entity; false for
/// anything else.
bool pick_map_place(world::World& world, ScriptId player, ScriptId tapped);

/// Whether the feet point has reached the waypoint: along the ground and in height, against
/// the box of a followed part, else against the goal point.
bool arrived_at(const world::World& world, const WaypointState& waypoint,
                std::array<float, 3> position);

/// The point a waypoint leads to now: the followed entity's position, else the stored one.
std::optional<std::array<float, 3>> waypoint_target_point(const world::World& world,
                                                          ScriptId player);

/// The waypoint's trail points; empty without a waypoint.
std::vector<std::array<float, 3>> waypoint_path_of(const world::World& world, ScriptId player);

/// The block's system, after physics: arrivals and refreshes of every joined player's waypoint.
void arrive_step(world::World& world);

}  // namespace morva::blocks
