#pragma once
// The script value `Vector3`: an immutable userdata of three 64-bit floats, one metatable per
// Luau state, `typeof` "Vector3". Stored field values are 32-bit (`Vec3`); reading one into a
// script widens exactly, storing narrows to the nearest 32-bit float.

#include <optional>
#include <string_view>

struct lua_State;

namespace dravo::script {

/// The components of a script `Vector3`.
struct Vector3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

/// The userdata kind name of `Vector3` values.
inline constexpr std::string_view k_vector3_kind = "Vector3";

/// Pushes a new `Vector3`.
void push_vector3(lua_State* lua, Vector3 value);
/// The `Vector3` at `index`, or null when the value is of another kind.
const Vector3* to_vector3(lua_State* lua, int index);
/// The `Vector3` argument at `position`, else the argument error.
Vector3 read_vector3_arg(lua_State* lua, int position, std::string_view member = {});
/// None for nil or absent, else `read_vector3_arg`.
std::optional<Vector3> read_optional_vector3_arg(lua_State* lua, int position,
                                                 std::string_view member = {});

/// Fills the kind's metatable (members and operators); once per state, before any value.
void install_vector3_kind(lua_State* lua);
/// `Vector3.new(x, y, z)`: optional numbers, nil and absent as 0, no checks.
int vector3_new(lua_State* lua);

}  // namespace dravo::script
