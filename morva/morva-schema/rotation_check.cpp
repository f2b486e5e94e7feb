#include "morva/morva-schema/rotation_check.h"

#include <fmt/format.h>

#include <cmath>

#include "lib/base/number_text.h"

namespace morva::schema {

std::expected<Quat, std::string> check_rotation(Quat q) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) {
        return std::unexpected(fmt::format("a rotation needs finite numbers, got ({}, {}, {}, {})",
                                           base::number_text_f32(q.x), base::number_text_f32(q.y),
                                           base::number_text_f32(q.z), base::number_text_f32(q.w)));
    }
    float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!std::isfinite(length) || length < 0.000001f) {
        return std::unexpected(std::string("a rotation can't be a zero quaternion"));
    }
    if (std::fabs(length - 1.0f) <= 0.000001f) return q;
    return Quat{q.x / length, q.y / length, q.z / length, q.w / length};
}

Quat rotation_from_angles(float pitch, float yaw, float roll) {
    if (!std::isfinite(pitch)) pitch = 0.0f;
    if (!std::isfinite(yaw)) yaw = 0.0f;
    if (!std::isfinite(roll)) roll = 0.0f;
    float sy = std::sin(yaw * 0.5f), cy = std::cos(yaw * 0.5f);
    float sp = std::sin(pitch * 0.5f), cp = std::cos(pitch * 0.5f);
    float sr = std::sin(roll * 0.5f), cr = std::cos(roll * 0.5f);
    Quat q{sp * cr * cy + cp * sr * sy, cp * cr * sy - sp * sr * cy, cp * sr * cy - sp * cr * sy,
           cp * cr * cy + sp * sr * sy};
    float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return Quat{q.x / length, q.y / length, q.z / length, q.w / length};
}

}  // namespace morva::schema
