#include "lib/luau/frontend/tests/lua_runner.h"

#include <lua.hpp>

#include "lib/luau/frontend/compile.h"

namespace luau::testing {

std::string compile_text(std::string_view source, std::string_view chunk_name) {
    auto lua = compile_to_lua(source, chunk_name);
    if (!lua) return "error: " + lua.error().to_string();
    return *lua;
}

std::string run_luau(std::string_view source, std::string_view chunk_name) {
    auto lua = compile_to_lua(source, chunk_name);
    if (!lua) return "error: " + lua.error().to_string();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    std::string result;
    std::string_view prelude = runtime_prelude();
    // Numbers in text as the shortest form that reads back, as Luau writes them.
    const char* number_text =
        "return function(v) if type(v) == 'number' and v == v and v - v == 0 then "
        "for p = 14, 17 do local s = string.format('%.' .. p .. 'g', v) "
        "if tonumber(s) == v then return s end end end return tostring(v) end";
    if (luaL_loadbuffer(L, prelude.data(), prelude.size(), "=prelude") != 0 ||
        luaL_dostring(L, number_text) != 0 || lua_pcall(L, 1, 1, 0) != 0) {
        result = std::string("error: prelude: ") + lua_tostring(L, -1);
        lua_close(L);
        return result;
    }
    int helpers = lua_gettop(L);
    std::string name = "=" + std::string(chunk_name);
    int top = lua_gettop(L);
    // The loader takes the helpers and a budget function that never runs out.
    auto load = [&] {
        if (luaL_loadbuffer(L, lua->data(), lua->size(), name.c_str()) != 0) return false;
        lua_pushvalue(L, helpers);
        lua_pushcfunction(L, [](lua_State* l) {
            lua_pushnumber(l, 1e9);
            return 1;
        });
        return lua_pcall(L, 2, 1, 0) == 0;
    };
    if (!load() || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        const char* message = lua_tostring(L, -1);
        result = std::string("error: ") + (message ? message : "?");
        lua_close(L);
        return result;
    }
    int count = lua_gettop(L) - top;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) result += ",";
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, top + i);
        lua_call(L, 1, 1);
        const char* text = lua_tostring(L, -1);
        result += text ? text : "?";
        lua_pop(L, 1);
    }
    lua_close(L);
    return result;
}

}  // namespace luau::testing
