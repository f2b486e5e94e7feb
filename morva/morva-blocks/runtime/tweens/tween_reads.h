#pragma once
// A part's tween as the effects block stores it in the `Tween` component, read back into a
// record, and the pose a tween gives at a world time (a pure function of the record and the
// time, so server and clients draw the same curve).

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::blocks {

using schema::Quat;
using schema::Vec3;

/// The positions of the `Tween` component's fields in the declaration (a test checks them by
/// name against the effects block's declaration).
namespace tween_field {
inline constexpr std::size_t from_position = 0;
inline constexpr std::size_t from_rotation = 1;
inline constexpr std::size_t to_position = 2;
inline constexpr std::size_t moves = 3;
inline constexpr std::size_t turn = 4;
inline constexpr std::size_t yaw = 5;
inline constexpr std::size_t rotation = 6;
inline constexpr std::size_t seconds = 7;
inline constexpr std::size_t ease = 8;
inline constexpr std::size_t mode = 9;
inline constexpr std::size_t started = 10;
inline constexpr std::size_t path = 11;
inline constexpr std::size_t count = 12;
}  // namespace tween_field

/// The shapes of a tween's pass, by the index the `ease` field holds.
enum class Ease : std::uint8_t { linear, in, out, in_out, back, bounce, elastic, count };

/// The number of eases.
inline constexpr std::size_t ease_count = static_cast<std::size_t>(Ease::count);

/// What a tween does at the end of a pass, by the index the `mode` field holds.
enum class TweenMode : std::uint8_t { once, loop, ping_pong, count };

/// The mode names, by index.
inline constexpr std::array<std::string_view, static_cast<std::size_t>(TweenMode::count)>
    tween_mode_names = {"once", "loop", "ping_pong"};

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

/// The twelve component values of a tween, in field order: zero `to_position`, zero `yaw` or
/// identity `rotation` where they do not apply.
ValueList tween_fields(const TweenState& tween);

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
