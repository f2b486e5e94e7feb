// The global tables of the value kinds.

#include "dravo/dravo-script/values/value_tables.h"

#include "dravo/dravo-script/values/color_value.h"
#include "dravo/dravo-script/host/native_table.h"
#include "dravo/dravo-script/values/rotation_value.h"
#include "dravo/dravo-script/values/vector3_value.h"
#include "lib/luau/runtime/lua_api.h"

namespace dravo::script {

// Fills the metatables of the value kinds, then gives scripts the global tables they make such
// values from. Both functions follow the same path: install the kind, create a table, store its
// members, then hand the table to a global name.
void register_vector_color(lua_State* lua) {
    install_vector3_kind(lua);
    install_color_kind(lua);
    lua_createtable(lua, 0, 1);
    lua_pushcfunction(lua, vector3_new);
    // Storing a member pops it, so the table is on top again for lua_setglobal, which pops the
    // table in turn.
    lua_setfield(lua, -2, "new");
    lua_setglobal(lua, "Vector3");
    lua_createtable(lua, 0, 2);
    lua_pushcfunction(lua, color_new);
    lua_setfield(lua, -2, "new");
    lua_pushcfunction(lua, color_from_hex_text);
    lua_setfield(lua, -2, "fromHex");
    lua_setglobal(lua, "Color");
}

void register_rotation(lua_State* lua) {
    install_rotation_kind(lua);
    lua_createtable(lua, 0, 5);
    // Pushing a rotation needs its metatable, so this stays below install_rotation_kind.
    push_rotation(lua, morva::rotation::Quat{0.0f, 0.0f, 0.0f, 1.0f});
    lua_setfield(lua, -2, "identity");
    set_native_functions(lua, {{"new", rotation_new},
                               {"fromEuler", rotation_from_euler_angles},
                               {"fromAxisAngle", rotation_axis_angle},
                               {"lookAt", rotation_looking_at}});
    lua_setglobal(lua, "Rotation");
}

}  // namespace dravo::script
