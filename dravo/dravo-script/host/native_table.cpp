// Native table helpers.

#include "dravo/dravo-script/host/native_table.h"

namespace dravo::script {

void set_native_functions(lua_State* lua,
                          std::initializer_list<std::pair<const char*, lua_CFunction>> entries) {
    for (auto [name, function] : entries) {
        lua_pushcfunction(lua, function);
        // This pops the function, so the table is back on top for the next entry.
        lua_setfield(lua, -2, name);
    }
}

int absolute_index(lua_State* lua, int index) {
    // With 5 values on the stack, -2 becomes 5 - 2 + 1 = 4.
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(lua) + index + 1;
}

}  // namespace dravo::script
