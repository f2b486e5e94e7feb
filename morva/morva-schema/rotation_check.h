#pragma once
// The two rotation builders that fitting and coercion need: checking four numbers as a unit
// quaternion, and the rotation of three Euler angles (yaw about Y, then pitch about X, then roll
// about Z, all in radians).

#include <expected>
#include <string>

#include "morva/morva-schema/value.h"

namespace morva::schema {

/// The quaternion as a rotation: refused when a component is not finite or the length is below
/// 0.000001 (or overflows); divided by its length unless that is within 0.000001 of 1, in which
/// case it comes back bit for bit.
std::expected<Quat, std::string> check_rotation(Quat q);

/// The unit quaternion of qY(yaw) * qX(pitch) * qZ(roll); a non-finite angle counts as 0.
Quat rotation_from_angles(float pitch, float yaw, float roll);

}  // namespace morva::schema
