#pragma once
// The context the view's pose computations share for one moment: the render tick with the
// two recorded snapshots around it, the clocks at which snapshots and tweens are sampled, and
// the tweened parts players can stand on. Built for one call and dropped after it: it points
// into the pose history.

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "morva/morva-blocks/runtime/tweens/tween_reads.h"
#include "morva/morva-client/poses/interp.h"

namespace morva::client {

struct ClientWorld;

/// A drawn pose: rotation and position (m).
struct Pose {
    schema::Quat rotation;
    schema::Vec3 position;
};

/// A tweened, collidable part as a platform.
struct TweenPose {
    /// The part's `Transform` pose.
    schema::Quat rotation;
    schema::Vec3 position;
    blocks::TweenState tween;
    world::ScriptId id = 0;
    /// Half the part's size (m).
    schema::Vec3 half;
};

/// The recorded snapshots around a render tick.
struct SnapshotBracket {
    /// The history the entries belong to (null when it was empty).
    const std::deque<PoseSnapshot>* history = nullptr;
    /// The entries after `from` (all entries when `from` is the oldest taken for lack of one
    /// at or before the tick) start at this index.
    std::size_t newer_first = 0;
    const PoseSnapshot* from = nullptr;
    const PoseSnapshot* to = nullptr;
    /// How far the tick lies from `from` to `to` (0..1); read only with `to`.
    float alpha = 0.0f;
};

/// The shared context of one moment's poses.
struct PoseFrame {
    std::vector<TweenPose> tween_parts;
    SnapshotBracket bracket;
    /// The estimated server tick over the tick rate (s).
    double server_seconds = 0;
    std::uint64_t now_ms = 0;
    /// The clock tweens are drawn at (s): the predicted clock, else `server_seconds`.
    double tween_clock = 0;
    /// The time of the sampled snapshots, two ticks back (s).
    double snapshot_seconds = 0;
    /// The tick snapshots are sampled at.
    double render_tick = 0;
    /// max(1, tick rate).
    double rate = 1;
};

/// The frame for host time `now_ms`.
PoseFrame build_pose_frame(const ClientWorld& cw, std::uint64_t now_ms, std::uint32_t tick_hz);

/// The snapshots around `render_tick`.
SnapshotBracket snapshot_bracket(const std::deque<PoseSnapshot>& history, double render_tick);

/// The entity's pose between the bracket's snapshots; none when no entry of it holds the id.
std::optional<Pose> sample_snapshot(const SnapshotBracket& bracket, world::ScriptId id);

/// The local player's predicted clock (s): none until it is joined, an input acknowledged and
/// an input frame blends.
std::optional<double> predicted_clock(const ClientWorld& cw, std::uint64_t now_ms);

/// One `TweenPose` per tweened part with a collidable `Part` and a `Transform`, ascending by id;
/// empty unless the world has all three kinds.
std::vector<TweenPose> tween_parts(const world::World& world);

/// The entity's `Transform` pose with its rotation made valid (identity when it is not); none
/// without a `Transform`.
std::optional<Pose> transform_pose(const world::World& world, world::ScriptId id);

}  // namespace morva::client
