// The `Vector3` value kind: members, operators and `Vector3.new`.

#include "dravo/dravo-script/values/vector3_value.h"

#include <cmath>
#include <string>

#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/native_table.h"
#include "dravo/dravo-script/values/arg_readers.h"
#include "dravo/dravo-script/values/native_work.h"
#include "dravo/dravo-script/values/script_type.h"
#include "lib/base/number_text.h"
#include "lib/luau/runtime/lua_api.h"

namespace dravo::script {
namespace {

// Implements script vectors as userdata whose behaviour comes from one metatable.
// install_vector3_kind fills that table with the functions defined here; Luau then calls them with
// their operands from stack position 1 on, and each pushes one result and returns 1, or raises an
// error. Operands mostly pass through read_vector3_arg, which raises for a value of another kind.
// Arithmetic pushes a new vector and leaves its operands as they were.
Vector3 operand(lua_State* lua, int position, const char* member) {
    return read_vector3_arg(lua, position, member);
}

int vector3_lerp(lua_State* lua) {
    Vector3 from = read_vector3_arg(lua, 1, "Vector3.Lerp");
    Vector3 to = read_vector3_arg(lua, 2, "Vector3.Lerp");
    double t = read_number_arg(lua, 3, "Vector3.Lerp");
    // t is not clamped, so values outside 0 to 1 go past the ends: from 2 to 10, t = 0.25 gives
    // 0.25 * 8 + 2 = 4 and t = 1.5 gives 14.
    push_vector3(lua, {t * (to.x - from.x) + from.x, t * (to.y - from.y) + from.y,
                       t * (to.z - from.z) + from.z});
    return 1;
}

int vector3_index(lua_State* lua) {
    Vector3 v = read_vector3_arg(lua, 1, "Vector3.__index");
    std::string_view name = text_bytes(lua, 2);
    if (name == "X") {
        lua_pushnumber(lua, v.x);
    } else if (name == "Y") {
        lua_pushnumber(lua, v.y);
    } else if (name == "Z") {
        lua_pushnumber(lua, v.z);
    } else if (name == "Magnitude") {
        // Computed on each read, not stored: (3, 4, 0) gives the root of 9 + 16 + 0, which is 5.
        lua_pushnumber(lua, std::sqrt((v.x * v.x + v.y * v.y) + v.z * v.z));
    } else if (name == "Lerp") {
        // Upvalue 1 is the vector3_lerp function that install_vector3_kind bound to this closure,
        // so reading the member creates no new function.
        lua_pushvalue(lua, lua_upvalueindex(1));
    } else {
        raise_text(lua, shown_key(lua, 2) + " is not a valid member of Vector3");
    }
    return 1;
}

// Every field assignment from a script ends here, known name or not. There is no return value
// because raise_text does not come back.
int vector3_newindex(lua_State* lua) { raise_text(lua, "Vector3 values cannot be changed"); }

int vector3_add(lua_State* lua) {
    Vector3 a = operand(lua, 1, "Vector3.__add");
    Vector3 b = operand(lua, 2, "Vector3.__add");
    push_vector3(lua, {a.x + b.x, a.y + b.y, a.z + b.z});
    return 1;
}

int vector3_sub(lua_State* lua) {
    Vector3 a = operand(lua, 1, "Vector3.__sub");
    Vector3 b = operand(lua, 2, "Vector3.__sub");
    push_vector3(lua, {a.x - b.x, a.y - b.y, a.z - b.z});
    return 1;
}

// Uses to_vector3, which answers null instead of raising, because either side may be the number.
// The type test is strict: a string such as "2" is not taken as a number and ends in the error.
int vector3_mul(lua_State* lua) {
    const Vector3* a = to_vector3(lua, 1);
    const Vector3* b = to_vector3(lua, 2);
    bool a_number = lua_type(lua, 1) == LUA_TNUMBER;
    bool b_number = lua_type(lua, 2) == LUA_TNUMBER;
    if (a && b_number) {
        double k = lua_tonumber(lua, 2);
        push_vector3(lua, {a->x * k, a->y * k, a->z * k});
    } else if (a_number && b) {
        double k = lua_tonumber(lua, 1);
        push_vector3(lua, {k * b->x, k * b->y, k * b->z});
    } else if (a && b) {
        // Two vectors multiply component by component: (1, 2, 3) * (4, 5, 6) gives (4, 10, 18).
        push_vector3(lua, {a->x * b->x, a->y * b->y, a->z * b->z});
    } else {
        raise_text(lua, "Vector3 multiplies by a number or a Vector3");
    }
    return 1;
}

int vector3_div(lua_State* lua) {
    Vector3 a = operand(lua, 1, "Vector3.__div");
    // One division, then three multiplications, so a result can differ in its last bit from
    // dividing each component. Dividing by 0 raises nothing: r becomes infinite, nonzero
    // components turn infinite and zero ones NaN.
    double r = 1.0 / read_number_arg(lua, 2, "Vector3.__div");
    push_vector3(lua, {a.x * r, a.y * r, a.z * r});
    return 1;
}

int vector3_unm(lua_State* lua) {
    Vector3 a = operand(lua, 1, "Vector3.__unm");
    push_vector3(lua, {-a.x, -a.y, -a.z});
    return 1;
}

int vector3_eq(lua_State* lua) {
    Vector3 a = operand(lua, 1, "Vector3.__eq");
    Vector3 b = operand(lua, 2, "Vector3.__eq");
    // Exact comparison without a tolerance; 0 equals -0, and a NaN component makes the result
    // false.
    lua_pushboolean(lua, a.x == b.x && a.y == b.y && a.z == b.z);
    return 1;
}

int vector3_tostring(lua_State* lua) {
    Vector3 v = operand(lua, 1, "Vector3.__tostring");
    std::string text =
        base::number_text(v.x) + ", " + base::number_text(v.y) + ", " + base::number_text(v.z);
    lua_pushlstring(lua, text.data(), text.size());
    return 1;
}

}  // namespace

void push_vector3(lua_State* lua, Vector3 value) {
    luau::push_userdata<Vector3>(lua, k_vector3_kind, value);
}

const Vector3* to_vector3(lua_State* lua, int index) {
    return luau::to_userdata<Vector3>(lua, index, k_vector3_kind);
}

Vector3 read_vector3_arg(lua_State* lua, int position, std::string_view member) {
    const Vector3* value = to_vector3(lua, position);
    // The dereference below relies on raise_argument_error never returning.
    if (value == nullptr) raise_argument_error(lua, position, k_vector3_kind, member);
    return *value;
}

std::optional<Vector3> read_optional_vector3_arg(lua_State* lua, int position,
                                                 std::string_view member) {
    // Only nil or an absent argument gives none; a value of another kind still raises in
    // read_vector3_arg.
    if (lua_isnoneornil(lua, position)) return std::nullopt;
    return read_vector3_arg(lua, position, member);
}

void install_vector3_kind(lua_State* lua) {
    luau::push_userdata_metatable(lua, k_vector3_kind);
    // Must be pushed right before the closure, which pops it and keeps it as its upvalue 1.
    lua_pushcfunction(lua, vector3_lerp);
    lua_pushcclosure(lua, vector3_index, 1);
    lua_setfield(lua, -2, "__index");
    set_native_functions(lua, {{"__newindex", vector3_newindex},
                               {"__add", vector3_add},
                               {"__sub", vector3_sub},
                               {"__mul", vector3_mul},
                               {"__div", vector3_div},
                               {"__unm", vector3_unm},
                               {"__eq", vector3_eq},
                               {"__tostring", vector3_tostring}});
    // Takes the metatable off again, so the stack ends at the height it had on entry.
    lua_pop(lua, 1);
}

int vector3_new(lua_State* lua) {
    // Each component falls back on its own: Vector3.new(nil, 5) gives (0, 5, 0).
    double x = read_optional_number_arg(lua, 1).value_or(0.0);
    double y = read_optional_number_arg(lua, 2).value_or(0.0);
    double z = read_optional_number_arg(lua, 3).value_or(0.0);
    push_vector3(lua, {x, y, z});
    return 1;
}

}  // namespace dravo::script
