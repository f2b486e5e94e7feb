#include "morva/morva-blocks/runtime/tweens/tween_reads.h"

#include <algorithm>
#include <cmath>

#include "dravo/dravo-stock3d/clip_names.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

using schema::EnumIndex;

namespace {

Quat valid_rotation(const Value& v) {
    const Quat* q = v.as_rotation();
    if (!q) return {};
    return rotation::rotation_from_quaternion(q->x, q->y, q->z, q->w).value_or(Quat{});
}

double number_of(const Value& v) {
    if (const double* d = v.as_float()) return *d;
    if (const std::int64_t* i = v.as_int()) return static_cast<double>(*i);
    return 0.0;
}

Vec3 vec_of(const Value& v) {
    const Vec3* p = v.as_vec3();
    return p ? *p : Vec3{};
}

Vec3 lerp(Vec3 a, Vec3 b, float f) {
    return {b.x * f + a.x * (1 - f), b.y * f + a.y * (1 - f), b.z * f + a.z * (1 - f)};
}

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

}  // namespace

TweenState tween_from_fields(const ValueList& values) {
    namespace f = tween_field;
    static const Value none = Value::boolean(false);
    auto at = [&](std::size_t i) -> const Value& { return i < values.size() ? values[i] : none; };
    TweenState t;
    t.from_position = vec_of(at(f::from_position));
    t.from_rotation = valid_rotation(at(f::from_rotation));
    if (const bool* moves = at(f::moves).as_bool(); moves && *moves)
        t.to_position = vec_of(at(f::to_position));
    if (const EnumIndex* turn = at(f::turn).as_enum()) {
        if (turn->index == static_cast<std::uint16_t>(TweenTurn::yaw)) {
            t.turn = TweenTurn::yaw;
            t.yaw = static_cast<float>(number_of(at(f::yaw)));
        } else if (turn->index == static_cast<std::uint16_t>(TweenTurn::rotation)) {
            t.turn = TweenTurn::rotation;
            t.rotation = valid_rotation(at(f::rotation));
        }
    }
    t.seconds = static_cast<float>(number_of(at(f::seconds)));
    if (const EnumIndex* e = at(f::ease).as_enum())
        t.ease = static_cast<std::uint8_t>(std::min<std::size_t>(e->index, ease_count - 1));
    if (const EnumIndex* m = at(f::mode).as_enum()) {
        t.mode =
            static_cast<std::uint8_t>(std::min<std::size_t>(m->index, tween_mode_names.size() - 1));
    }
    t.started = number_of(at(f::started));
    if (const ValueList* path = at(f::path).as_list()) {
        t.path.reserve(path->size());
        for (const Value& p : *path) t.path.push_back(vec_of(p));
    }
    return t;
}

ValueList tween_fields(const TweenState& t) {
    namespace f = tween_field;
    ValueList v(f::count);
    v[f::from_position] = Value::vec3(t.from_position);
    v[f::from_rotation] = Value::rotation(t.from_rotation);
    v[f::to_position] = Value::vec3(t.to_position.value_or(Vec3{}));
    v[f::moves] = Value::boolean(t.moves());
    v[f::turn] = Value::enumeration(static_cast<std::uint16_t>(t.turn));
    v[f::yaw] = Value::number(t.turn == TweenTurn::yaw ? t.yaw : 0.0);
    v[f::rotation] = Value::rotation(t.turn == TweenTurn::rotation ? t.rotation : Quat{});
    v[f::seconds] = Value::number(t.seconds);
    v[f::ease] = Value::enumeration(t.ease);
    v[f::mode] = Value::enumeration(t.mode);
    v[f::started] = Value::number(t.started);
    ValueList path;
    path.reserve(t.path.size());
    for (const Vec3& p : t.path) path.push_back(Value::vec3(p));
    v[f::path] = Value::list(std::move(path));
    return v;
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
        return tween_from_fields(*values);
    }
    auto values = world::get_component(world, id, kind);
    if (!values) return std::nullopt;
    return tween_from_fields(*values);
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
            return 1.0f + 2.70158f * v * v * v + 1.70158f * v * v;
        }
        case Ease::bounce: {
            constexpr float k = 7.5625f;
            if (t < 0.36363637f) return k * t * t;
            if (t < 0.72727275f) return k * (t - 0.54545456f) * (t - 0.54545456f) + 0.75f;
            if (t < 0.90909094f) return k * (t - 0.8181818f) * (t - 0.8181818f) + 0.9375f;
            return k * (t - 0.95454544f) * (t - 0.95454544f) + 0.984375f;
        }
        case Ease::elastic:
        case Ease::count:
            break;
    }
    if (t == 0.0f || t == 1.0f) return t;
    return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * 2.0943952f) + 1.0f;
}

Vec3 path_point(std::span<const Vec3> p, std::int64_t k, bool closed) {
    const auto m = static_cast<std::int64_t>(p.size());
    if (m == 0) return {};
    if (k >= 0 && k < m) return p[static_cast<std::size_t>(k)];
    if (m < 2) return p[0];
    if (k < 0) {
        if (closed) return p[static_cast<std::size_t>(m - 2)];
        return {2 * p[0].x - p[1].x, 2 * p[0].y - p[1].y, 2 * p[0].z - p[1].z};
    }
    if (closed) return p[1];
    const Vec3 a = p[static_cast<std::size_t>(m - 1)], b = p[static_cast<std::size_t>(m - 2)];
    return {2 * a.x - b.x, 2 * a.y - b.y, 2 * a.z - b.z};
}

Vec3 path_position(std::span<const Vec3> points, float x, bool closed) {
    const auto m = static_cast<std::int64_t>(points.size());
    if (m == 0) return {};
    if (m == 1) return points[0];
    if (std::isnan(x)) x = 0.0f;
    x = std::clamp(x, 0.0f, 1.0f);
    const float u = static_cast<float>(m - 1) * x;
    const auto s = std::min(static_cast<std::int64_t>(std::floor(u)), m - 2);
    const float t = u - static_cast<float>(s);
    const Vec3 p0 = path_point(points, s - 1, closed), p1 = path_point(points, s, closed),
               p2 = path_point(points, s + 1, closed), p3 = path_point(points, s + 2, closed);
    auto axis = [&](float a0, float a1, float a2, float a3) {
        return 0.5f * (2 * a1 + (a2 - a0) * t + (2 * a0 - 5 * a1 + 4 * a2 - a3) * t * t +
                       (3 * a1 - a0 - 3 * a2 + a3) * t * t * t);
    };
    return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y),
            axis(p0.z, p1.z, p2.z, p3.z)};
}

double tween_passes(const TweenState& tw, double now) {
    const double seconds = std::isnan(tw.seconds) ? 0.05 : std::max<double>(tw.seconds, 0.05);
    return (now - tw.started) / seconds;
}

TweenSample sample_tween(const TweenState& tw, double now) {
    double t = tween_passes(tw, now);
    if (!std::isfinite(t) || !(t > 0)) t = 0;
    double fraction = t;
    if (tw.mode == static_cast<std::uint8_t>(TweenMode::once)) {
        fraction = std::min(t, 1.0);
    } else if (tw.mode == static_cast<std::uint8_t>(TweenMode::loop)) {
        fraction = t - std::trunc(t);
    } else {
        const double e = std::fmod(t, 2.0);
        fraction = e <= 1 ? e : 2 - e;
    }
    const float f = ease_value(tw.ease, static_cast<float>(fraction));
    TweenSample out;
    if (!tw.path.empty()) {
        std::vector<Vec3> points;
        points.reserve(tw.path.size() + 1);
        points.push_back(tw.from_position);
        points.insert(points.end(), tw.path.begin(), tw.path.end());
        const bool closed = tw.mode == static_cast<std::uint8_t>(TweenMode::loop) &&
                            tw.path.size() > 2 &&
                            distance(tw.path.back(), tw.from_position) <= 0.05f;
        out.position = path_position(points, f, closed);
    } else {
        out.position = lerp(tw.from_position, tw.to_position.value_or(tw.from_position), f);
    }
    const Quat q = tw.from_rotation;
    switch (tw.turn) {
        case TweenTurn::rotation:
            out.rotation = rotation::rotation_slerp(q, tw.rotation, f);
            break;
        case TweenTurn::yaw: {
            const float half = f * (tw.yaw - rotation::rotation_yaw(q)) * 0.5f;
            const float s = std::sin(half), c = std::cos(half);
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

std::vector<PartPose> tween_poses(std::span<const TweenedPart> parts, double now) {
    std::vector<PartPose> poses;
    poses.reserve(parts.size());
    for (const TweenedPart& part : parts) {
        const TweenState tween = tween_from_fields(part.tween);
        PartPose pose{part.id, {}, {}};
        if (!part.transform.empty()) pose.position = vec_of(part.transform[0]);
        if (part.transform.size() >= 3) pose.rotation = valid_rotation(part.transform[2]);
        const TweenSample sample = sample_tween(tween, now);
        if (tween.moves() || !tween.path.empty()) pose.position = sample.position;
        if (tween.turn != TweenTurn::keep) pose.rotation = sample.rotation;
        poses.push_back(pose);
    }
    return poses;
}

}  // namespace morva::blocks
