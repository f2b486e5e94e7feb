// The `Rotation` value kind: components, direction vectors, methods, operators and the
// builders of the `Rotation` table, over the rotation library.

#include "dravo/dravo-script/values/rotation_value.h"

#include <string>

#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/native_table.h"
#include "dravo/dravo-script/values/api_errors.h"
#include "dravo/dravo-script/values/arg_readers.h"
#include "dravo/dravo-script/values/native_work.h"
#include "dravo/dravo-script/values/script_type.h"
#include "dravo/dravo-script/values/vector3_value.h"
#include "lib/base/float_narrow.h"
#include "lib/base/number_text.h"
#include "lib/luau/runtime/lua_api.h"

namespace dravo::script {
namespace {

namespace rot = morva::rotation;
using rot::Quat;
using rot::Vec3;

// Builds script `Rotation` userdata, reads them back and does their arithmetic through calls into
// the rotation library. `install_rotation_kind` must run before the first value is pushed, as it
// binds the handlers and the three method functions to the kind's metatable. A call then checks
// its arguments with `read_rotation_arg`, works on a 32-bit copy and pushes a new userdata, so
// existing values stay as they were. Constructors that the library can refuse go through
// `push_built`, which turns its message into a script error.
Vec3 narrow(const Vector3& v) {
    return {base::narrow_to_f32(v.x), base::narrow_to_f32(v.y), base::narrow_to_f32(v.z)};
}

void push_widened(lua_State* lua, Vec3 v) { push_vector3(lua, {v.x, v.y, v.z}); }

// The three numbers are left in the order in which `rotation_from_euler_angles` reads them, so a
// script can pass the results straight back.
int rotation_to_euler_method(lua_State* lua) {
    rot::Euler e = rot::rotation_to_euler(read_rotation_arg(lua, 1, "Rotation.ToEuler"));
    lua_pushnumber(lua, e.pitch);
    lua_pushnumber(lua, e.yaw);
    lua_pushnumber(lua, e.roll);
    return 3;
}

int rotation_inverse_method(lua_State* lua) {
    push_rotation(lua, rot::rotation_inverse(read_rotation_arg(lua, 1, "Rotation.Inverse")));
    return 1;
}

// Interpolates along the arc between the two rotations (a slerp), not component by component, so
// the result remains a unit quaternion within rounding. `t` is passed on as read, with no clamp
// here.
int rotation_lerp_method(lua_State* lua) {
    Quat from = read_rotation_arg(lua, 1, "Rotation.Lerp");
    Quat to = read_rotation_arg(lua, 2, "Rotation.Lerp");
    float t = read_float32_arg(lua, 3, "Rotation.Lerp");
    push_rotation(lua, rot::rotation_slerp(from, to, t));
    return 1;
}

// Runs for every key read on a Rotation, since a userdata has no raw fields. Component and vector
// names compute their value, method names return an upvalue, and an unknown key raises.
int rotation_index(lua_State* lua) {
    Quat q = read_rotation_arg(lua, 1, "Rotation.__index");
    std::string_view name = text_bytes(lua, 2);
    if (name == "X") {
        lua_pushnumber(lua, q.x);
    } else if (name == "Y") {
        lua_pushnumber(lua, q.y);
    } else if (name == "Z") {
        lua_pushnumber(lua, q.z);
    } else if (name == "W") {
        lua_pushnumber(lua, q.w);
    } else if (name == "LookVector") {
        // Forward is the negative Z axis: the identity rotation gives (0, 0, -1).
        push_widened(lua, rot::rotate_vector(q, {0.0f, 0.0f, -1.0f}));
    } else if (name == "UpVector") {
        push_widened(lua, rot::rotate_vector(q, {0.0f, 1.0f, 0.0f}));
    } else if (name == "RightVector") {
        push_widened(lua, rot::rotate_vector(q, {1.0f, 0.0f, 0.0f}));
    } else if (name == "ToEuler") {
        // Upvalues 1 to 3 follow the push order in `install_rotation_kind`; a change there without
        // one here would hand out the wrong method.
        lua_pushvalue(lua, lua_upvalueindex(1));
    } else if (name == "Inverse") {
        lua_pushvalue(lua, lua_upvalueindex(2));
    } else if (name == "Lerp") {
        lua_pushvalue(lua, lua_upvalueindex(3));
    } else {
        raise_text(lua, shown_key(lua, 2) + " is not a valid member of Rotation");
    }
    return 1;
}

int rotation_newindex(lua_State* lua) { raise_text(lua, "Rotation values cannot be changed"); }

int rotation_mul(lua_State* lua) {
    // The rotation has to be the left operand. For `2 * r` Luau also lands here, with the number
    // as argument 1, and this read raises the argument error.
    Quat q = read_rotation_arg(lua, 1, "Rotation.__mul");
    if (const Quat* other = to_rotation(lua, 2)) {
        push_rotation(lua, rot::rotation_compose(q, *other));
    } else if (const Vector3* v = to_vector3(lua, 2)) {
        push_widened(lua, rot::rotate_vector(q, narrow(*v)));
    } else {
        raise_text(lua, "Rotation multiplies by a Rotation or a Vector3");
    }
    return 1;
}

// Needed because every push makes a separate userdata; without it two rotations with equal
// components would compare unequal.
int rotation_eq(lua_State* lua) {
    Quat a = read_rotation_arg(lua, 1, "Rotation.__eq");
    Quat b = read_rotation_arg(lua, 2, "Rotation.__eq");
    lua_pushboolean(lua, rot::rotation_same(a, b));
    return 1;
}

int rotation_tostring(lua_State* lua) {
    Quat q = read_rotation_arg(lua, 1, "Rotation.__tostring");
    std::string text = "Rotation(" + base::number_text_f32(q.x) + ", " +
                       base::number_text_f32(q.y) + ", " + base::number_text_f32(q.z) + ", " +
                       base::number_text_f32(q.w) + ")";
    lua_pushlstring(lua, text.data(), text.size());
    return 1;
}

// Pushes the built rotation, or raises "<name>: <the library's message>".
void push_built(lua_State* lua, std::string_view name,
                const std::expected<Quat, std::string>& built) {
    // The raise does not return, so the dereference below runs on a built value.
    if (!built) raise_text(lua, api_error(name, built.error()));
    push_rotation(lua, *built);
}

}  // namespace

void push_rotation(lua_State* lua, Quat value) {
    luau::push_userdata<Quat>(lua, k_rotation_kind, value);
}

const Quat* to_rotation(lua_State* lua, int index) {
    return luau::to_userdata<Quat>(lua, index, k_rotation_kind);
}

Quat read_rotation_arg(lua_State* lua, int position, std::string_view member) {
    const Quat* value = to_rotation(lua, position);
    if (value == nullptr) raise_argument_error(lua, position, k_rotation_kind, member);
    // Returns a copy, so the result does not depend on the userdata staying on the stack.
    return *value;
}

void install_rotation_kind(lua_State* lua) {
    luau::push_userdata_metatable(lua, k_rotation_kind);
    lua_pushcfunction(lua, rotation_to_euler_method);
    lua_pushcfunction(lua, rotation_inverse_method);
    lua_pushcfunction(lua, rotation_lerp_method);
    // The closure takes the three functions off the stack as its upvalues, which leaves the
    // metatable at -2 for `lua_setfield`.
    lua_pushcclosure(lua, rotation_index, 3);
    lua_setfield(lua, -2, "__index");
    set_native_functions(lua, {{"__newindex", rotation_newindex},
                               {"__mul", rotation_mul},
                               {"__eq", rotation_eq},
                               {"__tostring", rotation_tostring}});
    lua_pop(lua, 1);
}

int rotation_new(lua_State* lua) {
    float x = read_float32_arg(lua, 1);
    float y = read_float32_arg(lua, 2);
    float z = read_float32_arg(lua, 3);
    float w = read_float32_arg(lua, 4);
    push_built(lua, "Rotation.new", rot::rotation_from_quaternion(x, y, z, w));
    return 1;
}

int rotation_from_euler_angles(lua_State* lua) {
    auto [pitch, yaw, roll] = read_three_float32_args(lua);
    push_rotation(lua, rot::rotation_from_euler(pitch, yaw, roll));
    return 1;
}

int rotation_axis_angle(lua_State* lua) {
    Vec3 axis = narrow(read_vector3_arg(lua, 1));
    float angle = read_float32_arg(lua, 2);
    push_built(lua, "Rotation.fromAxisAngle", rot::rotation_from_axis_angle(axis, angle));
    return 1;
}

int rotation_looking_at(lua_State* lua) {
    Vec3 from = narrow(read_vector3_arg(lua, 1));
    Vec3 to = narrow(read_vector3_arg(lua, 2));
    std::optional<Vector3> up = read_optional_vector3_arg(lua, 3);
    // Stays empty when the script gives no up vector, so the library can tell that case from a
    // given one.
    std::optional<Vec3> up32;
    if (up) up32 = narrow(*up);
    push_built(lua, "Rotation.lookAt", rot::rotation_look_at(from, to, up32));
    return 1;
}

}  // namespace dravo::script
