#pragma once
// The script value `Rotation`: an immutable userdata of a quaternion (x, y, z, w) in 32-bit
// floats, unit length within rounding, `typeof` "Rotation". Numbers entering it are narrowed
// to 32 bits; numbers and vectors leaving it carry the 32-bit results widened exactly.

#include <optional>
#include <string_view>

#include "morva/morva-rotation/rotation.h"

struct lua_State;

namespace dravo::script {

/// The userdata kind name of `Rotation` values.
inline constexpr std::string_view k_rotation_kind = "Rotation";

/// Pushes a new `Rotation` with the four components as they are.
void push_rotation(lua_State* lua, morva::rotation::Quat value);
/// The `Rotation` at `index`, or null when the value is of another kind.
const morva::rotation::Quat* to_rotation(lua_State* lua, int index);
/// The `Rotation` argument at `position`, else the argument error.
morva::rotation::Quat read_rotation_arg(lua_State* lua, int position, std::string_view member = {});

/// Fills the kind's metatable; once per state, before any value.
void install_rotation_kind(lua_State* lua);

/// `Rotation.new(x, y, z, w)`.
int rotation_new(lua_State* lua);
/// `Rotation.fromEuler(pitch, yaw, roll)` (rad).
int rotation_from_euler_angles(lua_State* lua);
/// `Rotation.fromAxisAngle(axis, angle)` (rad).
int rotation_axis_angle(lua_State* lua);
/// `Rotation.lookAt(from, to, up?)`.
int rotation_looking_at(lua_State* lua);

}  // namespace dravo::script
