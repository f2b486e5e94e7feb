#pragma once
// The arithmetic of `Vec3`, in 32-bit floats, in the one home every module uses. Each formula
// keeps one fixed order of operations (a difference first, then x·x + y·y + z·z from left to
// right), so that the same inputs give the same bits wherever a result is compared or sent.

#include <cmath>

#include "morva/morva-rotation/rotation.h"

namespace morva::rotation {

constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
/// Each component times `k`.
constexpr Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
/// Each component divided by `k` (a division each, not a multiplication by 1 / k).
constexpr Vec3 operator/(Vec3 a, float k) { return {a.x / k, a.y / k, a.z / k}; }
constexpr Vec3& operator+=(Vec3& a, Vec3 b) { return a = a + b; }
constexpr Vec3& operator-=(Vec3& a, Vec3 b) { return a = a - b; }

/// a.x·b.x + a.y·b.y + a.z·b.z.
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

/// The cross product a × b (right-handed).
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

/// The Euclidean length √(a·a) (m where `a` is a length).
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }

/// The square of the distance between two points: (a − b)·(a − b).
constexpr float distance_squared(Vec3 a, Vec3 b) { return dot(a - b, a - b); }

/// The distance between two points: the length of a − b.
inline float distance(Vec3 a, Vec3 b) { return length(a - b); }

/// Whether all three numbers are finite (no NaN, no infinity).
inline bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace morva::rotation
