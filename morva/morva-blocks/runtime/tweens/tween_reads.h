#pragma once
// A part's tween as the effects block stores it in the `Tween` component (its `TweenRecord`),
// read back into the state the curves take, and the pose a tween gives at a world time (a pure
// function of the state and the time, so server and clients draw the same curve).

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/effects/effects_records.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

using schema::Quat;
using schema::Vec3;

/// A decoded `Tween` component: the rotations usable, the indices within their names, and the
/// fields that do not apply to the tween left out.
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

/// Reads a `Tween`'s values in place into `out`, reusing the room of its path: a missing or
/// mistyped value takes its field's default (a point of the path the origin), an unusable
/// rotation is none, an index past its names the last name, and a length that is no number
/// stays one, so that it counts as the shortest.
void read_tween(std::span<const Value> values, TweenState& out);

/// The same into a new state.
TweenState tween_state(std::span<const Value> values);

/// The ease index of exactly that name, or "unknown ease "{}"; one of {}" (the name, then the
/// seven ease names in index order joined by ", ").
std::expected<std::uint8_t, std::string> parse_ease(std::string_view name);

/// The mode index of exactly that name, or "unknown mode "{}"; one of {}".
std::expected<std::uint8_t, std::string> parse_mode(std::string_view name);

/// How many leading points of `points` lie within 1 mm of `position`, never counting the last.
std::size_t leading_points_at(std::span<const Vec3> points, Vec3 position);

/// The entity's `Tween`; none without the kind or the component.
std::optional<TweenState> tween_of(const world::World& world, ScriptId id);
/// The same with the `Tween` kind already looked up.
std::optional<TweenState> tween_of(const world::World& world, ScriptId id,
                                   world::KindIndex kind);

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

/// A tweened part: its tween and the pose its `Transform` holds.
struct TweenedPart {
    ScriptId id = 0;
    TweenState tween;
    Vec3 position;
    Quat rotation;
};

/// The part's pose at `now` (world s): its own position and rotation (no turn for an unusable
/// one), with the tween's position when the tween moves the part and the tween's rotation when
/// it turns the part.
PartPose tween_pose(const TweenedPart& part, double now);

}  // namespace morva::blocks
