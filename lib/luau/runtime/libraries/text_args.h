#pragma once
// Text arguments as Luau reads them: a number passed where a text is meant is taken as the text
// `tostring` gives it (the shortest decimal that reads back), not LuaJIT's 14-digit one. The
// argument's slot is replaced by that text, so that what the function reads later agrees.

#include <string>

#include "lib/luau/runtime/number_format.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau::detail {

/// Replaces the number at `arg` (a stack or upvalue index) by its Luau text.
inline void replace_number(lua_State* lua, int arg) {
    std::string text = format_number(lua_tonumber(lua, arg));
    lua_pushlstring(lua, text.data(), text.size());
    lua_replace(lua, arg);
}

/// Replaces a number at `arg` by its Luau text; other values stay.
inline void number_as_text(lua_State* lua, int arg) {
    if (lua_type(lua, arg) == LUA_TNUMBER) replace_number(lua, arg);
}

/// luaL_checklstring with numbers as their Luau text (a string costs one type test more than
/// LuaJIT's own read, which the hot pattern functions make per argument).
inline const char* check_text(lua_State* lua, int arg, size_t* length) {
    switch (lua_type(lua, arg)) {
        case LUA_TSTRING:
            return lua_tolstring(lua, arg, length);
        case LUA_TNUMBER:
            replace_number(lua, arg);
            return lua_tolstring(lua, arg, length);
        default:
            return luaL_checklstring(lua, arg, length);
    }
}

/// luaL_optlstring with numbers as their Luau text.
inline const char* opt_text(lua_State* lua, int arg, const char* fallback, size_t* length) {
    number_as_text(lua, arg);
    return luaL_optlstring(lua, arg, fallback, length);
}

/// luaL_checkstring with numbers as their Luau text.
inline const char* check_text(lua_State* lua, int arg) { return check_text(lua, arg, nullptr); }

}  // namespace luau::detail
