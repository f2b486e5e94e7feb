// Reading rotations back (Euler angles, heading), composing, inverting, rotating vectors,
// comparing and interpolating.

#include <algorithm>
#include <cmath>

#include "morva/morva-rotation/rotation.h"

namespace morva::rotation {

namespace {

constexpr float pi = 3.1415927f;
constexpr float two_pi = 6.2831855f;

float fast_acos(float x) {
    float p = ((((((-0.0012624911f * x + 0.00667009f) * x - 0.017088126f) * x + 0.03089188f) * x -
                 0.050174303f) *
                    x +
                0.08897899f) *
                   x -
               0.2145988f) *
                  x +
              1.5707963f;
    return p * std::sqrt(std::max(0.0f, 1.0f - x));
}

float fast_sin(float a) {
    float quotient = a * 0.15915494f;
    float n = quotient;
    if (std::fabs(quotient) <= 8388608.0f) {
        float shift = std::copysign(8388608.0f, quotient);
        // Adding and taking away 2^23 rounds to the nearest integer, ties to even.
        n = (quotient + shift) - shift;
    }
    float v = a - two_pi * n;
    if (std::fabs(v) > 1.5707964f) v = std::copysign(pi, v) - v;
    float v2 = v * v;
    return v * (1.0f +
                v2 * (-0.16666667f +
                      v2 * (0.008333331f +
                            v2 * (-0.00019840874f + v2 * (2.7525562e-6f + v2 * -2.3889859e-8f)))));
}

Quat scaled(Quat q, float s) { return Quat{q.x * s, q.y * s, q.z * s, q.w * s}; }

Quat sum(Quat a, Quat b) { return Quat{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }

}  // namespace

std::array<float, 3> matrix_to_euler(const Matrix3& m) {
    float m00 = m[0], m10 = m[1], m20 = m[2], m11 = m[4], m02 = m[6], m12 = m[7], m22 = m[8];
    float c = std::sqrt(m11 * m11 + m10 * m10);
    if (c > 1.9073486e-6f) {
        return {std::atan2(m02, m22), std::atan2(-m12, c), std::atan2(m10, m11)};
    }
    return {std::atan2(-m20, m00), std::atan2(-m12, c), 0.0f};
}

Euler rotation_to_euler(Quat q) {
    q = normalise(q);
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix3 m{1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z),
              2.0f * (x * z - w * y),        2.0f * (x * y - w * z),
              1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x),
              2.0f * (x * z + w * y),        2.0f * (y * z - w * x),
              1.0f - 2.0f * (x * x + y * y)};
    auto [yaw, pitch, roll] = matrix_to_euler(m);
    return Euler{pitch, yaw, roll};
}

float rotation_yaw(Quat q) {
    float v = std::fmod(rotation_to_euler(q).yaw + pi, two_pi);
    if (v < 0.0f) v += two_pi;
    v -= pi;
    if (!(v > -pi)) v += two_pi;
    return v;
}

Quat heading_rotation(float yaw) {
    if (!std::isfinite(yaw)) return Quat{};
    return Quat{0.0f, std::sin(yaw / 2.0f), 0.0f, std::cos(yaw / 2.0f)};
}

Quat rotation_heading(Quat q) { return heading_rotation(rotation_yaw(q)); }

Quat rotation_with_yaw(Quat q, float yaw) {
    if (!std::isfinite(yaw)) return q;
    float t = (yaw - rotation_yaw(q)) / 2.0f;
    return rotation_compose(Quat{0.0f, std::sin(t), 0.0f, std::cos(t)}, q);
}

Quat rotation_compose(Quat a, Quat b) {
    return normalise(Quat{
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
    });
}

Vec3 rotate_vector(Quat q, Vec3 v) {
    float uu = q.x * q.x + q.y * q.y + q.z * q.z;
    float uv = q.x * v.x + q.y * v.y + q.z * v.z;
    float a = q.w * q.w - uu;
    float b = 2.0f * uv;
    float c = 2.0f * q.w;
    Vec3 cross{q.y * v.z - q.z * v.y, q.z * v.x - q.x * v.z, q.x * v.y - q.y * v.x};
    return Vec3{v.x * a + q.x * b + cross.x * c, v.y * a + q.y * b + cross.y * c,
                v.z * a + q.z * b + cross.z * c};
}

Quat rotation_inverse(Quat q) {
    q = normalise(q);
    return Quat{-q.x, -q.y, -q.z, q.w};
}

bool rotation_same(Quat a, Quat b) {
    if (a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w) return true;
    return a.x == -b.x && a.y == -b.y && a.z == -b.z && a.w == -b.w;
}

Quat rotation_slerp(Quat from, Quat to, float t) {
    if (!std::isfinite(t)) t = 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    float d = from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w;
    if (d < 0.0f) {
        to = scaled(to, -1.0f);
        d = -d;
    }
    if (std::fabs(d) > 0.9999999f) return normalise(sum(scaled(from, 1.0f - t), scaled(to, t)));
    float theta = fast_acos(std::fabs(d));
    float s = fast_sin(theta);
    Quat mixed = sum(scaled(from, fast_sin((1.0f - t) * theta)), scaled(to, fast_sin(t * theta)));
    return normalise(Quat{mixed.x / s, mixed.y / s, mixed.z / s, mixed.w / s});
}

Vec3 look_vector(Quat q) { return rotate_vector(q, Vec3{0.0f, 0.0f, -1.0f}); }
Vec3 up_vector(Quat q) { return rotate_vector(q, Vec3{0.0f, 1.0f, 0.0f}); }
Vec3 right_vector(Quat q) { return rotate_vector(q, Vec3{1.0f, 0.0f, 0.0f}); }

}  // namespace morva::rotation
