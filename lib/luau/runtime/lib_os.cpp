// os as Luau has it: clock, date, difftime and time; nothing that reaches the file system,
// the environment or other processes.

#include "lib/luau/runtime/state_impl.h"

namespace luau::detail {

void open_os(lua_State* lua) {
    lua_getglobal(lua, "os");
    int os = lua_gettop(lua);
    lua_newtable(lua);
    for (const char* name : {"clock", "date", "difftime", "time"}) {
        lua_getfield(lua, os, name);
        lua_setfield(lua, -2, name);
    }
    lua_setglobal(lua, "os");
    lua_pop(lua, 1);
}

}  // namespace luau::detail
