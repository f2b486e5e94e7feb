// os as Luau has it: clock, date, difftime and time; nothing that reaches the file system,
// the environment or other processes. Date tables given to time are read as UTC, and date
// refuses conversions that Luau does not know.

#include <cstring>
#include <ctime>

#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

int date_field(lua_State* lua, const char* key, int fallback) {
    lua_getfield(lua, 1, key);
    int type = lua_type(lua, -1);
    if (type == LUA_TNIL) {
        lua_pop(lua, 1);
        if (fallback < 0) luaL_error(lua, "field '%s' missing in date table", key);
        return fallback;
    }
    if (type != LUA_TNUMBER) luaL_error(lua, "field '%s' is not a number", key);
    double value = lua_tonumber(lua, -1);
    lua_pop(lua, 1);
    if (!(value > -1e9 && value < 1e9)) luaL_error(lua, "field '%s' is out of range", key);
    return static_cast<int>(value);
}

int os_time(lua_State* lua) {
    if (lua_isnoneornil(lua, 1)) {
        lua_pushnumber(lua, static_cast<lua_Number>(std::time(nullptr)));
        return 1;
    }
    luaL_checktype(lua, 1, LUA_TTABLE);
    std::tm parts{};
    parts.tm_year = date_field(lua, "year", -1) - 1900;
    parts.tm_mon = date_field(lua, "month", -1) - 1;
    parts.tm_mday = date_field(lua, "day", -1);
    parts.tm_hour = date_field(lua, "hour", 12);
    parts.tm_min = date_field(lua, "min", 0);
    parts.tm_sec = date_field(lua, "sec", 0);
    std::time_t seconds = timegm(&parts);
    if (seconds == static_cast<std::time_t>(-1)) {
        lua_pushnil(lua);
    } else {
        lua_pushnumber(lua, static_cast<lua_Number>(seconds));
    }
    return 1;
}

int os_date(lua_State* lua) {
    size_t length = 0;
    const char* format = luaL_optlstring(lua, 1, "%c", &length);
    constexpr const char* known = "aAbBcdHIjmMpSUwWxXyYzZ%";
    for (size_t i = 0; i < length; ++i) {
        if (format[i] != '%') continue;
        if (i + 1 >= length || std::strchr(known, format[i + 1]) == nullptr) {
            luaL_argerror(lua, 1, "invalid conversion specifier");
        }
        ++i;
    }
    lua_pushvalue(lua, lua_upvalueindex(1));
    lua_insert(lua, 1);
    lua_call(lua, lua_gettop(lua) - 1, 1);
    return 1;
}

}  // namespace

namespace detail {

void open_os(lua_State* lua) {
    lua_getglobal(lua, "os");
    int os = lua_gettop(lua);
    lua_newtable(lua);
    for (const char* name : {"clock", "difftime"}) {
        lua_getfield(lua, os, name);
        lua_setfield(lua, -2, name);
    }
    lua_getfield(lua, os, "date");
    lua_pushcclosure(lua, os_date, 1);
    lua_setfield(lua, -2, "date");
    lua_pushcfunction(lua, os_time);
    lua_setfield(lua, -2, "time");
    lua_setglobal(lua, "os");
    lua_pop(lua, 1);
}

}  // namespace detail
}  // namespace luau
