#pragma once
// Rotations and vectors of 32-bit floats and every rotation formula the system uses. A rotation
// is a unit quaternion (x, y, z, w); q and −q are the same rotation. Forward is −z, up +y,
// right +x. Euler angles are (pitch, yaw, roll) in radians in YXZ order: qY(yaw)·qX(pitch)·
// qZ(roll), where a·b turns by b, then by a. Refusals are message texts.

#include <array>
#include <expected>
#include <optional>
#include <string>

namespace morva::rotation {

/// Three 32-bit floats: a position, a direction or a size (m where it is a length).
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const Vec3&) const = default;
};

/// A quaternion x, y, z, w (unit length whenever it came through a builder).
struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
    bool operator==(const Quat&) const = default;
};

/// Euler angles (rad).
struct Euler {
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    bool operator==(const Euler&) const = default;
};

/// A rotation matrix in column order: m00, m10, m20, m01, m11, m21, m02, m12, m22 (column C is
/// the image of axis C).
using Matrix3 = std::array<float, 9>;

/// The four numbers as a rotation: refused when one is not finite or the length is below
/// 0.000001 (or overflows); divided by the length unless that is within 0.000001 of 1, in
/// which case they come back bit for bit.
std::expected<Quat, std::string> rotation_from_quaternion(float x, float y, float z, float w);

/// The unit rotation of Euler angles (rad); a non-finite angle counts as 0.
Quat rotation_from_euler(float pitch, float yaw, float roll);

/// The rotation by `angle` (rad) about `axis`; refused for a non-finite or zero axis or a
/// non-finite angle.
std::expected<Quat, std::string> rotation_from_axis_angle(Vec3 axis, float angle);

/// The rotation that looks from `from` towards `to` (forward −z), with `up` (default +y)
/// as the hint for the up vector; refused for a zero or non-finite look direction.
std::expected<Quat, std::string> rotation_look_at(Vec3 from, Vec3 to,
                                                  std::optional<Vec3> up = std::nullopt);

/// The Euler angles of a rotation (normalised first).
Euler rotation_to_euler(Quat q);

/// The heading of a rotation (rad), in (−π, π].
float rotation_yaw(Quat q);

/// The rotation about +y by the heading `yaw` (rad): (0, sin(yaw/2), 0, cos(yaw/2)); the
/// identity when `yaw` is not finite.
Quat heading_rotation(float yaw);

/// The rotation about +y by the rotation's heading.
Quat rotation_heading(Quat q);

/// `q` turned about the world's +y axis so that its heading becomes `yaw` (rad), normalised;
/// `q` itself when `yaw` is not finite.
Quat rotation_with_yaw(Quat q, float yaw);

/// The Hamilton product a·b (turn by b, then by a), normalised.
Quat rotation_compose(Quat a, Quat b);

/// `v` rotated by `q`; a quaternion of length L scales the result by L².
Vec3 rotate_vector(Quat q, Vec3 v);

/// The inverse of the rotation (normalised first).
Quat rotation_inverse(Quat q);

/// The rotation a fraction `t` (clamped to [0, 1]; non-finite: 0) of the way from `from` to
/// `to` along the shorter arc, with fast polynomial trigonometry.
Quat rotation_slerp(Quat from, Quat to, float t);

/// Whether a and b are the same rotation: equal, or equal after negating one.
bool rotation_same(Quat a, Quat b);

/// The YXZ product qY(yaw)·qX(pitch)·qZ(roll), not normalised.
Quat euler_to_quat(float yaw, float pitch, float roll);

/// The (yaw, pitch, roll) of a rotation matrix, in that order (YXZ).
std::array<float, 3> matrix_to_euler(const Matrix3& m);

/// The quaternion divided by its length (a zero quaternion gives NaN components).
Quat normalise(Quat q);

/// The rotation's look (−z), up (+y) and right (+x) vectors.
Vec3 look_vector(Quat q);
Vec3 up_vector(Quat q);
Vec3 right_vector(Quat q);

}  // namespace morva::rotation
