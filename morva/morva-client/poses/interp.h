#pragma once
// The interpolation feed: once per applied snapshot, the render clock that says which server
// tick the view shows at a host time (3 ticks behind the estimated server tick, a little
// faster than real time when behind, never past the newest tick, absorbing jumps of the
// estimate gradually), and the pose history the view interpolates between (32 snapshots, with
// balls that jumped marked and far vehicles and players spread over their refresh interval).

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "morva/morva-client/poses/wheel_spin.h"
#include "morva/morva-world/world.h"

namespace morva::client {

struct ClientWorld;

/// The clock that maps host time to the server tick the view shows.
struct RenderClock {
    /// A snapshot has been seen.
    bool valid = false;
    /// The tick of the newest snapshot taken into the clock.
    std::uint32_t newest_tick = 0;
    /// The smoothed host time (ms) at which tick 0 would have arrived.
    double offset_ms = 0;
    /// The render tick `tick` at host time `since_ms`, advancing `rate` render ticks per tick.
    struct Playback {
        std::uint64_t since_ms = 0;
        double tick = 0;
        double rate = 1;
    };
    std::optional<Playback> playback;
    /// The last large change of the offset (ticks) and when it was seen (ms).
    struct Jump {
        double size_ticks = 0;
        std::uint64_t at_ms = 0;
    };
    std::optional<Jump> jump;
    /// Ticks of consecutive snapshots (gaps below 4 ticks) since the last break.
    std::uint32_t steady = 0;
};

/// One entity's pose at a snapshot.
struct PoseSample {
    schema::Quat rotation;
    schema::Vec3 position;
    /// Heading (rad).
    float yaw = 0;
    world::ScriptId id = 0;
    /// The entity's placement count when it holds `Placements`, else 0.
    std::uint32_t gen = 0;
    /// The entity jumped since the previous snapshot: not blended from it.
    bool snap = false;
};

/// The poses of one snapshot, ascending by id.
struct PoseSnapshot {
    std::vector<PoseSample> samples;
    std::uint32_t tick = 0;
};

/// The sample of `id` among samples sorted by id: at position id - first id when that holds
/// it, else by binary search; null when absent.
const PoseSample* find_pose_sample(const std::vector<PoseSample>& samples, world::ScriptId id);

/// At most this many snapshots of poses are kept.
inline constexpr std::size_t pose_history_limit = 32;

/// The last server pose of a far vehicle or player and the ticks left to reach it.
struct FarBlend {
    schema::Quat rotation;
    schema::Vec3 position;
    float yaw = 0;
    std::uint32_t remaining = 0;
};

/// The interpolation state of a client world.
struct InterpState {
    RenderClock clock;
    std::deque<PoseSnapshot> pose_history;
    std::map<world::ScriptId, FarBlend> far_blend;
    /// Wheel angles of the vehicles, for drawing.
    WheelSpin wheel_spin;
};

/// Takes a snapshot of `tick` arriving at host time `now_ms` into the clock.
void update_render_clock(RenderClock& clock, std::uint32_t tick_hz, std::uint32_t tick,
                         std::uint64_t now_ms);

/// One pose sample per entity with a `Transform`, ascending by id, leaving out `skipped` (the
/// local player) and, on a mirror, client-local ids.
std::vector<PoseSample> pose_samples(const world::World& world,
                                     std::optional<world::ScriptId> skipped);

/// Records the poses of the snapshot `tick` (nothing when the history already reaches it).
void record_poses(ClientWorld& cw, std::uint32_t tick);

/// The step run for every applied snapshot: the tick guard, the render clock, the local
/// player's join, the pose history, the wheels, the feedback and the prediction check.
/// `view_before` is the local player's drawn position before the update (none before it
/// joined).
void interpolate_frame(ClientWorld& cw, std::uint32_t tick, std::uint32_t ack, std::uint64_t now_ms,
                       std::optional<schema::Vec3> view_before);

}  // namespace morva::client
