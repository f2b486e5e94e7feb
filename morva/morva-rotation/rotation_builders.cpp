// Building rotations: from four numbers, Euler angles, an axis and angle, or a look direction.

#include <fmt/format.h>

#include <cmath>

#include "lib/base/number_text.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-rotation/vec3_math.h"

namespace morva::rotation {

namespace {

constexpr float min_length = 0.000001f;

bool usable(Vec3 v) { return finite(v) && !(length(v) < min_length); }

// The refusals of a vector argument, tested in this order.
std::optional<std::string> vector_refusal(Vec3 v, const char* what) {
    if (!finite(v)) return fmt::format("a rotation's {} must be finite", what);
    if (length(v) < min_length) return fmt::format("a rotation's {} can't be zero", what);
    return std::nullopt;
}

}  // namespace

Quat normalise(Quat q) {
    float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return Quat{q.x / l, q.y / l, q.z / l, q.w / l};
}

std::expected<Quat, std::string> rotation_from_quaternion(float x, float y, float z, float w) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(w)) {
        return std::unexpected(fmt::format("a rotation needs finite numbers, got ({}, {}, {}, {})",
                                           base::number_text_f32(x), base::number_text_f32(y),
                                           base::number_text_f32(z), base::number_text_f32(w)));
    }
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (!(l >= min_length) || !std::isfinite(l)) {
        return std::unexpected(std::string("a rotation can't be a zero quaternion"));
    }
    if (std::fabs(l - 1.0f) <= min_length) return Quat{x, y, z, w};
    return Quat{x / l, y / l, z / l, w / l};
}

Quat euler_to_quat(float yaw, float pitch, float roll) {
    float sy = std::sin(yaw / 2.0f), cy = std::cos(yaw / 2.0f);
    float sp = std::sin(pitch / 2.0f), cp = std::cos(pitch / 2.0f);
    float sr = std::sin(roll / 2.0f), cr = std::cos(roll / 2.0f);
    return Quat{sp * cr * cy + cp * sr * sy, cp * cr * sy - sp * sr * cy,
                cp * sr * cy - sp * cr * sy, cp * cr * cy + sp * sr * sy};
}

Quat rotation_from_euler(float pitch, float yaw, float roll) {
    if (!std::isfinite(pitch)) pitch = 0.0f;
    if (!std::isfinite(yaw)) yaw = 0.0f;
    if (!std::isfinite(roll)) roll = 0.0f;
    return normalise(euler_to_quat(yaw, pitch, roll));
}

std::expected<Quat, std::string> rotation_from_axis_angle(Vec3 axis, float angle) {
    if (auto refusal = vector_refusal(axis, "axis")) return std::unexpected(*refusal);
    if (!std::isfinite(angle)) {
        return std::unexpected(
            fmt::format("a rotation's angle must be finite, got {}", base::number_text_f32(angle)));
    }
    Vec3 a = axis * (1.0f / length(axis));
    float s = std::sin(angle / 2.0f), c = std::cos(angle / 2.0f);
    return normalise(Quat{a.x * s, a.y * s, a.z * s, c});
}

std::expected<Quat, std::string> rotation_look_at(Vec3 from, Vec3 to, std::optional<Vec3> up) {
    Vec3 d{to.x - from.x, to.y - from.y, to.z - from.z};
    if (auto refusal = vector_refusal(d, "look direction")) return std::unexpected(*refusal);
    d = d * (1.0f / length(d));
    Vec3 hint = up.value_or(Vec3{0.0f, 1.0f, 0.0f});
    Vec3 r = cross(d, hint);
    if (!usable(r)) r = cross(d, Vec3{0.0f, 0.0f, 1.0f});
    if (!usable(r)) r = cross(d, Vec3{1.0f, 0.0f, 0.0f});
    r = r * (1.0f / length(r));
    Vec3 u = cross(r, d);
    Vec3 z{-d.x, -d.y, -d.z};
    Quat q;
    if (z.z <= 0.0f) {
        if (u.y - r.x <= 0.0f) {
            float f = 1.0f - z.z - (u.y - r.x);
            float k = 0.5f / std::sqrt(f);
            q = Quat{f * k, (r.y + u.x) * k, (r.z + z.x) * k, (u.z - z.y) * k};
        } else {
            float f = 1.0f - z.z + (u.y - r.x);
            float k = 0.5f / std::sqrt(f);
            q = Quat{(r.y + u.x) * k, f * k, (u.z + z.y) * k, (z.x - r.z) * k};
        }
    } else if (u.y + r.x <= 0.0f) {
        float f = 1.0f + z.z - (u.y + r.x);
        float k = 0.5f / std::sqrt(f);
        q = Quat{(r.z + z.x) * k, (u.z + z.y) * k, f * k, (r.y - u.x) * k};
    } else {
        float f = 1.0f + z.z + (u.y + r.x);
        float k = 0.5f / std::sqrt(f);
        q = Quat{(u.z - z.y) * k, (z.x - r.z) * k, (r.y - u.x) * k, f * k};
    }
    return normalise(q);
}

}  // namespace morva::rotation
