#pragma once
// The NPC brain's memory between ticks: `Mind` (paths, the plan of a walk across floors, rides,
// progress and stuck bookkeeping, wander point, patrol index, forced target, last reported hit,
// corpse removal), `Seen` (the last perception scan) and the wave's `Queue`. All three are typed
// components of the entity store, never named kinds: scripts, saves and clients never see them.
// The brain takes an NPC's Mind out for its step and puts it back (a move, no copy); other
// readers take copies or read in place; nothing holds a reference across calls.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "morva/morva-nav/grid.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

using NavPoint = nav::Point;

/// A ladder climb: a point on the ladder's centre line (x and z used) and the feet points where
/// the climb begins and ends.
struct ClimbStep {
    NavPoint axis{};
    NavPoint entry{};
    NavPoint exit{};
    bool operator==(const ClimbStep&) const = default;
};

/// A lift ride: the car, the stops boarded and left at, and where the rider waits and steps off.
struct LiftRideStep {
    ScriptId car = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    NavPoint entry{};
    NavPoint exit{};
    bool operator==(const LiftRideStep&) const = default;
};

/// One leg of a walk: feet points in order.
struct WalkStep {
    std::vector<NavPoint> points;
    bool operator==(const WalkStep&) const = default;
};

/// One step of a plan, tagged 0 climb, 1 lift ride, 2 walk.
using Step = std::variant<ClimbStep, LiftRideStep, WalkStep>;

/// Lift ride phases.
enum RidePhase : std::uint8_t {
    ride_waiting = 1,
    ride_boarding = 2,
    ride_riding = 3,
    ride_leaving = 4
};

/// The connector step under way.
struct Ride {
    std::variant<ClimbStep, LiftRideStep> step;
    std::uint32_t started = 0;
    /// Metres climbed along the ladder's legs.
    float climbed = 0;
    /// The rider's offset from the car's centre (y 0).
    NavPoint offset{};
    std::uint8_t phase = 0;
};

/// The path being walked.
struct MindPath {
    std::vector<NavPoint> points;
    std::size_t cursor = 0;
    NavPoint goal{};
};

/// Progress of the current walk, for stuck detection.
struct Progress {
    NavPoint toward{};
    float best = 0;
    std::uint32_t since = 0;
};

/// The wander point and the tick until which it is kept.
struct WanderPoint {
    NavPoint point{};
    std::uint32_t until = 0;
};

/// The per-NPC working memory; a default Mind is what an NPC without one reads.
struct Mind {
    /// The steps still to take, the next first (a plan holds a few).
    std::vector<Step> plan;
    std::optional<MindPath> path;
    /// The room of the last dropped path's points (holding none), for the next path.
    std::vector<NavPoint> path_room;
    std::optional<ScriptId> forced_target;
    std::optional<std::uint32_t> remove_at;
    std::optional<Progress> progress;
    std::optional<Ride> ride;
    std::uint64_t patrol_index = 0;
    std::int64_t hit_seq = 0;
    std::optional<WanderPoint> wander;
    bool move_order = false;
    bool stuck_reported = false;
};

/// The last perception scan of an NPC.
struct Seen {
    std::uint32_t scanned_at = 0;
    std::optional<ScriptId> target;
};

/// The running wave's queue of kinds still to spawn, its spawn attempts and its next due tick.
struct Queue {
    std::vector<std::string> kinds;
    std::uint64_t spawned = 0;
    std::uint32_t next_tick = 0;
};

/// Walks these points toward the goal, from the first, in place of the path being walked (in
/// its room, or the room of the last dropped one).
void walk_path(Mind& mind, std::span<const NavPoint> points, NavPoint goal);

/// Drops the path being walked; its points' room stays in the Mind for the next path.
void drop_path(Mind& mind);

/// A copy of the NPC's Mind; the default one when it has none or the id names no entity.
Mind mind_of(const world::World& world, ScriptId id);

/// The NPC's Mind where the entity holds it; null without one.
const Mind* find_mind(const world::World& world, ScriptId id);

/// The NPC's Mind moved out of the entity (a default one when it has none), to be put back
/// with `set_mind`.
Mind take_mind(world::World& world, ScriptId id);

/// Stores the Mind on the entity; dropped when the id names no entity.
void set_mind(world::World& world, ScriptId id, Mind mind);

/// The NPC's last scan, if any.
std::optional<Seen> seen_of(const world::World& world, ScriptId id);
void set_seen(world::World& world, ScriptId id, Seen seen);

/// The wave entity's queue (an empty one without).
Queue queue_of(const world::World& world, ScriptId id);
/// The wave entity's queue moved out of it (an empty one without), to be put back with
/// `store_wave_queue`.
Queue take_wave_queue(world::World& world, ScriptId id);
/// Puts the queue on the wave entity; nothing for an id that names no entity.
void store_wave_queue(world::World& world, ScriptId id, Queue queue);

/// Takes the front `Walk` of the plan as the path (resetting progress when its goal moved more
/// than 1.5 m) and answers the entry point of the connector step that follows, if any.
std::optional<NavPoint> take_walk_step(Mind& mind);

/// Straight-line distance in three dimensions (m).
float distance3(const NavPoint& a, const NavPoint& b);

}  // namespace morva::blocks
