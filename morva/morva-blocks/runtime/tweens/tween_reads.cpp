/*
 * Turns the stored values of a `Tween` component into a part's pose at a given time. `read_tween`
 * decodes the values into a `TweenState`, `tween_passes` turns the time into a number of lengths
 * run, and `sample_tween` folds that number by mode, eases it and applies the fraction to a line
 * or a curve and to the turn. `tween_pose` then lays the result over the part's own pose. Apart
 * from the field positions, which are found once and kept, nothing is remembered between calls.
 */
#include "morva/morva-blocks/runtime/tweens/tween_reads.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "dravo/dravo-stock3d/clip_names.h"
#include "morva/morva-blocks/field_table.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// The rotation normalised; identity for one that cannot be.
Quat usable(Quat q) {
    return rotation::rotation_from_quaternion(q.x, q.y, q.z, q.w).value_or(Quat{});
}

Vec3 vec_of(const Value& v) {
    const Vec3* p = v.as_vec3();
    return p ? *p : Vec3{};
}

// An `f` of 0 or 1 gives the finite end point exactly. Values above 1 run past the target: from 0
// to 10 at 1.1 gives 11.
Vec3 lerp(Vec3 a, Vec3 b, float f) {
    return {b.x * f + a.x * (1 - f), b.y * f + a.y * (1 - f), b.z * f + a.z * (1 - f)};
}

// This checks the count but not the order. The names must also follow the order of `Ease`, since
// `parse_ease` returns a name's position and `ease_value` casts that number to `Ease`.
static_assert(dravo::stock3d::ease_names.size() == ease_count, "one name per ease");

// Every name of the table joined by ", ".
template <std::size_t N>
std::string joined(const std::array<std::string_view, N>& names) {
    std::string out;
    for (std::string_view n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

// A tween's control points without a copy: its start, then its path.
struct StartThenPath {
    Vec3 start;
    // A view of the tween's own vector, which must stay alive and unchanged while the curve is
    // read.
    std::span<const Vec3> path;
    std::size_t size() const { return path.size() + 1; }
    Vec3 operator[](std::size_t i) const { return i == 0 ? start : path[i - 1]; }
};

// The point at `k` of the control points, extended by one point at either end.
template <typename Points>
Vec3 point_at(const Points& p, std::int64_t k, bool closed) {
    const auto m = static_cast<std::int64_t>(p.size());
    if (m == 0) return {};
    if (k >= 0 && k < m) return p[static_cast<std::size_t>(k)];
    if (m < 2) return p[0];
    if (k < 0) {
        // On a closed curve the last point repeats the first, so the neighbour before the start is
        // the last but one; likewise the neighbour after the end is point 1.
        if (closed) return p[static_cast<std::size_t>(m - 2)];
        // An open end is extended by mirroring the second point through the first: points at 0 and
        // 10 give -10.
        return {2 * p[0].x - p[1].x, 2 * p[0].y - p[1].y, 2 * p[0].z - p[1].z};
    }
    if (closed) return p[1];
    const Vec3 a = p[static_cast<std::size_t>(m - 1)], b = p[static_cast<std::size_t>(m - 2)];
    return {2 * a.x - b.x, 2 * a.y - b.y, 2 * a.z - b.z};
}

// The uniform Catmull-Rom curve through the points at fraction `x`.
template <typename Points>
Vec3 curve_at(const Points& points, float x, bool closed) {
    const auto m = static_cast<std::int64_t>(points.size());
    if (m == 0) return {};
    if (m == 1) return points[0];
    if (std::isnan(x)) x = 0.0f;
    x = std::clamp(x, 0.0f, 1.0f);
    const float u = static_cast<float>(m - 1) * x;
    // The cap keeps the last segment in use at `x` = 1: three points give `u` = 2, and `s` stays 1
    // with `t` = 1, which lands on the last point.
    const auto s = std::min(static_cast<std::int64_t>(std::floor(u)), m - 2);
    const float t = u - static_cast<float>(s);
    const Vec3 p0 = point_at(points, s - 1, closed), p1 = point_at(points, s, closed),
               p2 = point_at(points, s + 1, closed), p3 = point_at(points, s + 2, closed);
    auto axis = [&](float a0, float a1, float a2, float a3) {
        return 0.5f * (2 * a1 + (a2 - a0) * t + (2 * a0 - 5 * a1 + 4 * a2 - a3) * t * t +
                       (3 * a1 - a0 - 3 * a2 + a3) * t * t * t);
    };
    return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y),
            axis(p0.z, p1.z, p2.z, p3.z)};
}

// Where one field of `TweenRecord` sits in a `Tween`'s values and what it declares.
template <typename M>
struct Slot {
    // `M` is not stored; it lets `read_slot` deduce the type to return.
    std::size_t at = 0;
    const schema::FieldDef* def = nullptr;
};

template <typename M>
Slot<M> slot_of(M TweenRecord::*member) {
    const FieldTable<TweenRecord>& table = TweenRecord::table();
    // Dereferenced without a check, so the member must have a row in the table of `TweenRecord`.
    const std::size_t at = *table.position_of(member);
    return {at, &table.row(at).def};
}

struct TweenSlots {
    Slot<Vec3> from_position, to_position;
    Slot<Quat> from_rotation, rotation;
    Slot<bool> moves;
    Slot<std::uint8_t> turn, ease, mode;
    Slot<double> yaw, seconds, started;
    Slot<std::vector<Vec3>> path;
};

const TweenSlots& tween_slots() {
    using R = TweenRecord;
    // The order must match the members of `TweenSlots`. Swapping two slots of one type, such as
    // `from_position` and `to_position`, would still compile.
    static const TweenSlots slots{
        slot_of(&R::from_position), slot_of(&R::to_position), slot_of(&R::from_rotation),
        slot_of(&R::rotation),      slot_of(&R::moves),       slot_of(&R::turn),
        slot_of(&R::ease),          slot_of(&R::mode),        slot_of(&R::yaw),
        slot_of(&R::seconds),       slot_of(&R::started),     slot_of(&R::path)};
    return slots;
}

template <typename M>
const Value* held_in(std::span<const Value> values, const Slot<M>& slot) {
    return slot.at < values.size() ? &values[slot.at] : nullptr;
}

// One field read where it is held, as `field_of` reads it: the value when it is of the field's
// kind (numbers held to range), else the declared default.
template <typename M>
M read_slot(std::span<const Value> values, const Slot<M>& slot) {
    M out{};
    const Value* held = held_in(values, slot);
    if (held && field_table_detail::read_into(out, slot.def->type, *held)) return out;
    // The default is read into a fresh value, whatever the failed read left behind.
    out = M{};
    field_table_detail::read_into(out, slot.def->type, slot.def->default_value);
    return out;
}

}  // namespace

// Writes every field of `out`, because callers reuse one state for part after part and a field
// left alone would carry over from the previous tween.
void read_tween(std::span<const Value> values, TweenState& out) {
    // `field_of` finds each field's position in the table on every read; the tweens system
    // reads every tween each tick, so the positions are found once.
    const TweenSlots& at = tween_slots();
    out.from_position = read_slot(values, at.from_position);
    out.from_rotation = usable(read_slot(values, at.from_rotation));
    out.to_position.reset();
    if (read_slot(values, at.moves)) out.to_position = read_slot(values, at.to_position);
    // A turn value that is neither `yaw` nor `rotation` leaves these three as they are, so the
    // part keeps its rotation.
    out.turn = TweenTurn::keep;
    out.yaw = 0.0f;
    out.rotation = Quat{};
    const std::uint8_t turn = read_slot(values, at.turn);
    if (turn == static_cast<std::uint8_t>(TweenTurn::yaw)) {
        out.turn = TweenTurn::yaw;
        out.yaw = static_cast<float>(read_slot(values, at.yaw));
    } else if (turn == static_cast<std::uint8_t>(TweenTurn::rotation)) {
        out.turn = TweenTurn::rotation;
        out.rotation = usable(read_slot(values, at.rotation));
    }
    // The table reads a length that is no number as its default; the curves take it as the
    // shortest one instead.
    const Value* seconds = held_in(values, at.seconds);
    const bool no_length = seconds && seconds->as_float() && std::isnan(*seconds->as_float());
    out.seconds = no_length ? std::numeric_limits<float>::quiet_NaN()
                            : static_cast<float>(read_slot(values, at.seconds));
    constexpr auto last_ease = static_cast<std::uint8_t>(ease_count - 1);
    constexpr auto last_mode = static_cast<std::uint8_t>(tween_mode_names.size() - 1);
    out.ease = std::min(read_slot(values, at.ease), last_ease);
    out.mode = std::min(read_slot(values, at.mode), last_mode);
    out.started = read_slot(values, at.started);
    out.path.clear();
    const Value* path = held_in(values, at.path);
    const ValueList* points = path ? path->as_list() : nullptr;
    if (points) {
        // Item for item, as the table reads the path: a point of another kind is the origin.
        for (const Value& p : *points) out.path.push_back(vec_of(p));
    }
}

TweenState tween_state(std::span<const Value> values) {
    TweenState t;
    read_tween(values, t);
    return t;
}

std::expected<std::uint8_t, std::string> parse_ease(std::string_view name) {
    for (std::size_t i = 0; i < ease_count; ++i) {
        if (dravo::stock3d::ease_names[i] == name) return static_cast<std::uint8_t>(i);
    }
    return std::unexpected("unknown ease \"" + std::string(name) + "\"; one of " +
                           joined(dravo::stock3d::ease_names));
}

std::expected<std::uint8_t, std::string> parse_mode(std::string_view name) {
    for (std::size_t i = 0; i < tween_mode_names.size(); ++i) {
        if (tween_mode_names[i] == name) return static_cast<std::uint8_t>(i);
    }
    return std::unexpected("unknown mode \"" + std::string(name) + "\"; one of " +
                           joined(tween_mode_names));
}

// Comparing `n + 1` with the size keeps an empty list at 0, where subtracting from the unsigned
// size would wrap. Three points all at `position` give 2.
std::size_t leading_points_at(std::span<const Vec3> points, Vec3 position) {
    std::size_t n = 0;
    while (n + 1 < points.size() && distance(points[n], position) <= 0.001f) ++n;
    return n;
}

std::optional<TweenState> tween_of(const world::World& world, ScriptId id) {
    // The client's views read tweens too, so the kind is the one the registry notes for them.
    auto kind = world.registry.known.tween;
    if (!kind) return std::nullopt;
    return tween_of(world, id, *kind);
}

std::optional<TweenState> tween_of(const world::World& world, ScriptId id,
                                   world::KindIndex kind) {
    if (const ValueList* values = world::component_values(world, id, kind)) {
        return tween_state(*values);
    }
    auto values = world::get_component(world, id, kind);
    if (!values) return std::nullopt;
    return tween_state(*values);
}

float ease_value(std::uint8_t ease, float t) {
    if (std::isnan(t)) t = 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    switch (static_cast<Ease>(std::min<std::size_t>(ease, ease_count - 1))) {
        case Ease::linear:
            return t;
        case Ease::in:
            return t * t;
        case Ease::out:
            return 1.0f - u * u;
        case Ease::in_out:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
        case Ease::back: {
            const float v = t - 1.0f;
            // Starts at 0 and ends at 1 but goes above 1 on the way: at `t` = 0.5 it is about
            // 1.088.
            return 1.0f + 2.70158f * v * v * v + 1.70158f * v * v;
        }
        case Ease::bounce: {
            constexpr float k = 7.5625f;
            // Four parabolas that meet at 1, the later ones dipping less: at `t` = 0.5 the second
            // gives about 0.766.
            if (t < 0.36363637f) return k * t * t;
            if (t < 0.72727275f) return k * (t - 0.54545456f) * (t - 0.54545456f) + 0.75f;
            if (t < 0.90909094f) return k * (t - 0.8181818f) * (t - 0.8181818f) + 0.9375f;
            return k * (t - 0.95454544f) * (t - 0.95454544f) + 0.984375f;
        }
        case Ease::elastic:
        case Ease::count:
            break;
    }
    // The formula below gives about 1.0005 at `t` = 1, so both ends are returned as they are for
    // the tween to finish exactly on its target.
    if (t == 0.0f || t == 1.0f) return t;
    return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * 2.0943952f) + 1.0f;
}

Vec3 path_point(std::span<const Vec3> points, std::int64_t index, bool closed) {
    return point_at(points, index, closed);
}

Vec3 path_position(std::span<const Vec3> points, float x, bool closed) {
    return curve_at(points, x, closed);
}

double tween_passes(const TweenState& tw, double now) {
    // NaN is tested first because `std::max` with NaN as its first argument would return it. A
    // tween started at 1 with 2 seconds has run 0.5 lengths at time 2; before the start the result
    // is negative.
    const double seconds = std::isnan(tw.seconds) ? 0.05 : std::max<double>(tw.seconds, 0.05);
    return (now - tw.started) / seconds;
}

TweenSample sample_tween(const TweenState& tw, double now) {
    double t = tween_passes(tw, now);
    // A time before the start, or a count that is not finite, shows the start of the tween.
    if (!std::isfinite(t) || !(t > 0)) t = 0;
    double fraction = t;
    if (tw.mode == static_cast<std::uint8_t>(TweenMode::once)) {
        fraction = std::min(t, 1.0);
    } else if (tw.mode == static_cast<std::uint8_t>(TweenMode::loop)) {
        fraction = t - std::trunc(t);
    } else {
        const double e = std::fmod(t, 2.0);
        // The second half of each pair of passes runs backwards: 1.25 passes give the fraction
        // 0.75.
        fraction = e <= 1 ? e : 2 - e;
    }
    // `back` and `elastic` can make `f` exceed 1. The straight line and the yaw turn then
    // overshoot, while `curve_at` clamps and stays on its last point.
    const float f = ease_value(tw.ease, static_cast<float>(fraction));
    TweenSample out;
    if (!tw.path.empty()) {
        const StartThenPath points{tw.from_position, tw.path};
        // A looping path that returns to within 5 cm of its start is treated as a ring, so the
        // curve takes its neighbours across the seam.
        const bool closed = tw.mode == static_cast<std::uint8_t>(TweenMode::loop) &&
                            tw.path.size() > 2 &&
                            distance(tw.path.back(), tw.from_position) <= 0.05f;
        out.position = curve_at(points, f, closed);
    } else {
        out.position = lerp(tw.from_position, tw.to_position.value_or(tw.from_position), f);
    }
    const Quat q = tw.from_rotation;
    switch (tw.turn) {
        case TweenTurn::rotation:
            out.rotation = rotation::rotation_slerp(q, tw.rotation, f);
            break;
        case TweenTurn::yaw: {
            // The heading difference is not wrapped, so going from 0 to 2 pi makes a full turn.
            // From 0 to pi at `f` = 0.5 the half angle is pi / 4.
            const float half = f * (tw.yaw - rotation::rotation_yaw(q)) * 0.5f;
            const float s = std::sin(half), c = std::cos(half);
            // This is the product of a turn about the Y axis and `q`, in that order, so the
            // starting tilt is carried round with the heading.
            out.rotation = rotation::normalise(
                Quat{c * q.x + s * q.z, c * q.y + s * q.w, c * q.z - s * q.x, c * q.w - s * q.y});
            break;
        }
        case TweenTurn::keep:
            out.rotation = q;
            break;
    }
    return out;
}

PartPose tween_pose(const TweenedPart& part, double now) {
    PartPose pose{part.id, usable(part.rotation), part.position};
    const TweenSample sample = sample_tween(part.tween, now);
    // For a turn-only tween the sampled position is just `from_position`, which need not be where
    // the part stands. `tween_system` uses the same conditions, and the two must stay alike for
    // their poses to agree.
    if (part.tween.moves() || !part.tween.path.empty()) pose.position = sample.position;
    if (part.tween.turn != TweenTurn::keep) pose.rotation = sample.rotation;
    return pose;
}

}  // namespace morva::blocks
