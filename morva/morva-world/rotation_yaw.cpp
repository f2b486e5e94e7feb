/*
 * Reads and replaces the heading of a quaternion. with_yaw measures the current heading with
 * rotation_yaw, builds the missing turn with yaw_turn and multiplies it in on the left, which
 * leaves pitch and roll as they were.
 */
#include "morva/morva-world/rotation_yaw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace morva::world {

namespace {

schema::Quat normalised(schema::Quat q) {
    double len =
        std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
    // A zero, NaN or infinite length gives the default Quat instead of a division by it.
    if (!(len > 0.0) || !std::isfinite(len)) return schema::Quat{};
    return schema::Quat{float(q.x / len), float(q.y / len), float(q.z / len), float(q.w / len)};
}

// Hamilton product: the result turns by b first and then by a, so the order of the arguments
// matters.
schema::Quat multiply(schema::Quat a, schema::Quat b) {
    return schema::Quat{
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
    };
}

}  // namespace

float rotation_yaw(schema::Quat rotation) {
    schema::Quat q = normalised(rotation);
    // Rotation matrix entries of R = Ry(yaw) * Rx(pitch) * Rz(roll): yaw = atan2(m02, m22).
    double x = q.x, y = q.y, z = q.z, w = q.w;
    double m02 = 2.0 * (x * z + w * y);
    double m22 = 1.0 - 2.0 * (x * x + y * y);
    double m12 = 2.0 * (y * z - w * x);
    double yaw;
    // Near m12 = ±1 both m02 and m22 shrink towards zero, and their atan2 would be mostly rounding
    // noise. The other branch takes the roll as zero, where m20 is −sin(yaw) and m00 is cos(yaw).
    if (std::abs(m12) < 0.9999999) {
        yaw = std::atan2(m02, m22);
    } else {
        // Looking straight up or down: the heading is carried by the other axes.
        double m00 = 1.0 - 2.0 * (y * y + z * z);
        double m20 = 2.0 * (x * z - w * y);
        yaw = std::atan2(-m20, m00);
    }
    float out = static_cast<float>(yaw);
    constexpr float pi = std::numbers::pi_v<float>;
    if (out <= -pi) out = pi;
    if (out > pi) out = pi;
    return out;
}

schema::Quat yaw_turn(float yaw) {
    float h = yaw * 0.5f;
    return schema::Quat{0.0f, std::sin(h), 0.0f, std::cos(h)};
}

schema::Quat with_yaw(schema::Quat rotation, float yaw) {
    float current = rotation_yaw(rotation);
    // From a yaw of 0.5 to a target of 2.0 the turn is 1.5.
    return normalised(multiply(yaw_turn(yaw - current), normalised(rotation)));
}

}  // namespace morva::world
