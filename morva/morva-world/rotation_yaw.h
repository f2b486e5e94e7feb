#pragma once
// Heading helpers for the Transform kind: the yaw of a rotation and the turn about the
// vertical axis.

#include "morva/morva-schema/value.h"

namespace morva::world {

/// The heading angle (rad) of a rotation: normalised, converted to Euler angles in Y-X-Z
/// order, wrapped into (−π, π] (an exact −π becomes π).
float rotation_yaw(schema::Quat rotation);

/// The rotation about the vertical axis by `yaw` (rad): (0, sin(yaw/2), 0, cos(yaw/2)).
schema::Quat yaw_turn(float yaw);

/// `rotation` turned about the vertical axis so that its yaw becomes `yaw`, normalised.
schema::Quat with_yaw(schema::Quat rotation, float yaw);

}  // namespace morva::world
