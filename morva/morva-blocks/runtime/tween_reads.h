#pragma once
// A part's tween as the effects block stores it in the `Tween` component, read back into a
// record, and the pose a tween gives at a world time (a pure function of the record and the
// time, so server and clients draw the same curve).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::blocks {

using schema::Quat;
using schema::Vec3;

/// How a tween turns its part.
enum class TweenTurn : std::uint8_t { keep = 0, yaw = 1, rotation = 2 };

/// A decoded `Tween` component.
struct TweenState {
    Vec3 from_position;
    Quat from_rotation;
    /// The target position; present exactly when the tween moves the part straight.
    std::optional<Vec3> to_position;
    TweenTurn turn = TweenTurn::keep;
    /// Target heading (rad) of a yaw turn.
    float yaw = 0.0f;
    /// Target rotation of a rotation turn.
    Quat rotation;
    /// Length of one pass (s).
    float seconds = 0.0f;
    /// Ease index: linear, in, out, in_out, back, bounce, elastic.
    std::uint8_t ease = 0;
    /// Mode index: once, loop, ping_pong.
    std::uint8_t mode = 0;
    /// World time the tween started (s).
    double started = 0.0;
    /// Points flown through after the start.
    std::vector<Vec3> path;

    /// Whether a target position was given.
    bool moves() const { return to_position.has_value(); }
};

/// A tween's pose at one time.
struct TweenSample {
    Quat rotation;
    Vec3 position;
};

/// Reads the component's values by position; missing or mistyped values take their neutral
/// reading.
TweenState tween_from_fields(const ValueList& values);

/// The entity's `Tween`; none without the kind or the component.
std::optional<TweenState> tween_of(const world::World& world, ScriptId id);

/// The eased fraction of `t` (clamped to 0..1, NaN: 0) for the ease index (above 6: elastic).
float ease_value(std::uint8_t ease, float t);

/// The point at `index` of the curve's control points, extended by one point at either end.
Vec3 path_point(std::span<const Vec3> points, std::int64_t index, bool closed);

/// The uniform Catmull-Rom curve through the points at fraction `x` (clamped to 0..1).
Vec3 path_position(std::span<const Vec3> points, float x, bool closed);

/// How many of its lengths the tween has run at world time `time` (s): the length counts as at
/// least 0.05 s, and a length that is not a number as that shortest one.
double tween_passes(const TweenState& tween, double time);

/// The tween's pose at world time `time` (s).
TweenSample sample_tween(const TweenState& tween, double time);

/// A tweened part's `Tween` and `Transform` values.
struct TweenedPart {
    ScriptId id = 0;
    ValueList tween;
    ValueList transform;
};

/// Each part's pose at `now` (world s), in the given order: its own `Transform` position and
/// rotation (no turn without a valid one), with the tween's position when the tween moves the
/// part and the tween's rotation when it turns the part.
std::vector<PartPose> tween_poses(std::span<const TweenedPart> parts, double now);

}  // namespace morva::blocks
