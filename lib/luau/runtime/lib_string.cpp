// The string library where Luau differs: string.split, string.format's %s with Luau's text of
// values, and no string.dump (bytecode has no place in a Luau state).

#include <cstring>

#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

int string_split(lua_State* lua) {
    size_t length = 0;
    const char* text = luaL_checklstring(lua, 1, &length);
    size_t separator_length = 0;
    const char* separator = luaL_optlstring(lua, 2, ",", &separator_length);
    lua_newtable(lua);
    int count = 0;
    const char* end = text + length;
    const char* piece = text;
    if (separator_length == 0) {
        // Every character on its own.
        for (const char* at = text; at < end; ++at) {
            lua_pushlstring(lua, at, 1);
            lua_rawseti(lua, -2, ++count);
        }
        return 1;
    }
    for (const char* at = text; at + separator_length <= end;) {
        if (std::memcmp(at, separator, separator_length) == 0) {
            lua_pushlstring(lua, piece, static_cast<size_t>(at - piece));
            lua_rawseti(lua, -2, ++count);
            at += separator_length;
            piece = at;
        } else {
            ++at;
        }
    }
    lua_pushlstring(lua, piece, static_cast<size_t>(end - piece));
    lua_rawseti(lua, -2, ++count);
    return 1;
}

// LuaJIT's format with every %s argument that is no string first turned into Luau's text.
int string_format(lua_State* lua) {
    size_t length = 0;
    const char* format = luaL_checklstring(lua, 1, &length);
    int arg = 1;
    for (size_t i = 0; i < length; ++i) {
        if (format[i] != '%') continue;
        ++i;
        if (i < length && format[i] == '%') continue;
        while (i < length && std::strchr("-+ #0123456789.", format[i]) != nullptr) ++i;
        if (i >= length) break;
        ++arg;
        if (format[i] == 's' && arg <= lua_gettop(lua) && lua_type(lua, arg) != LUA_TSTRING) {
            detail::push_tostring(lua, arg);
            lua_replace(lua, arg);
        }
    }
    lua_pushvalue(lua, lua_upvalueindex(1));
    lua_insert(lua, 1);
    lua_call(lua, lua_gettop(lua) - 1, 1);
    return 1;
}

}  // namespace

namespace detail {

void open_string(lua_State* lua) {
    lua_getglobal(lua, "string");
    int string = lua_gettop(lua);
    set_function(lua, string, "split", string_split);
    wrap_function(lua, string, "format", string_format);
    lua_pushnil(lua);
    lua_setfield(lua, string, "dump");
    lua_pop(lua, 1);
}

}  // namespace detail
}  // namespace luau
