// The table library as Luau has it: create, find, clear, clone, freeze, isfrozen, move, pack,
// unpack, and the LuaJIT functions made aware of read-only tables.

#include <cmath>
#include <string>
#include <string_view>

#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/number_format.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

void check_writable(lua_State* lua, int index) {
    luaL_checktype(lua, index, LUA_TTABLE);
    if (is_frozen(lua, index)) raise_readonly_error(lua);
}

int table_create(lua_State* lua) {
    lua_Integer count = detail::check_int(lua, 1);
    luaL_argcheck(lua, count >= 0 && count <= (1 << 26), 1, "size out of range");
    lua_createtable(lua, static_cast<int>(count), 0);
    return 1;
}

// table.create fills in Lua, where the compiler makes the loop a few instructions a slot.
constexpr const char* k_create = R"lua(
local presized = ...
return function(count, value)
    local t = presized(count)
    if value ~= nil then
        for i = 1, count do t[i] = value end
    end
    return t
end
)lua";

int table_find(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    luaL_checkany(lua, 2);
    lua_Integer init = detail::opt_int(lua, 3, 1);
    luaL_argcheck(lua, init >= 1, 3, "index out of range");
    push_table_contents(lua, 1);
    int contents = lua_gettop(lua);
    for (lua_Integer i = init; i <= 2147483647; ++i) {
        lua_rawgeti(lua, contents, static_cast<int>(i));
        if (lua_isnil(lua, -1)) break;
        // Equality as `==` has it: tables and userdata meet through their __eq.
        if (lua_equal(lua, -1, 2)) {
            lua_pushinteger(lua, i);
            return 1;
        }
        lua_pop(lua, 1);
    }
    lua_pushnil(lua);
    return 1;
}

int table_clear(lua_State* lua) {
    check_writable(lua, 1);
    lua_pushnil(lua);
    while (lua_next(lua, 1) != 0) {
        lua_pop(lua, 1);
        lua_pushvalue(lua, -1);
        lua_pushnil(lua);
        lua_rawset(lua, 1);
    }
    return 0;
}

int table_clone(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    push_table_contents(lua, 1);
    int contents = lua_gettop(lua);
    if (luaL_getmetafield(lua, contents, "__metatable")) {
        luaL_argerror(lua, 1, "table has a protected metatable");
    }
    lua_createtable(lua, static_cast<int>(lua_objlen(lua, contents)), 0);
    int copy = lua_gettop(lua);
    lua_pushnil(lua);
    while (lua_next(lua, contents) != 0) {
        lua_pushvalue(lua, -2);
        lua_insert(lua, -2);
        lua_rawset(lua, copy);
    }
    if (lua_getmetatable(lua, contents)) lua_setmetatable(lua, copy);
    return 1;
}

int table_freeze(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    luaL_argcheck(lua, !is_frozen(lua, 1), 1, "table is already frozen");
    if (luaL_getmetafield(lua, 1, "__metatable")) {
        luaL_argerror(lua, 1, "table has a protected metatable");
    }
    freeze_table(lua, 1);
    lua_settop(lua, 1);
    return 1;
}

int table_isfrozen(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    lua_pushboolean(lua, is_frozen(lua, 1));
    return 1;
}

int table_move(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    lua_Integer from = detail::check_int(lua, 2);
    lua_Integer to_end = detail::check_int(lua, 3);
    lua_Integer target = detail::check_int(lua, 4);
    int destination = lua_isnoneornil(lua, 5) ? 1 : 5;
    check_writable(lua, destination);
    push_table_contents(lua, 1);
    int source = lua_gettop(lua);
    if (to_end >= from) {
        // Positions past the range of whole table indices cannot be moved one by one.
        for (int arg : {2, 3}) {
            double given = lua_tonumber(lua, arg);
            luaL_argcheck(lua, given > -2147483648.0 && given < 2147483648.0, 3,
                          "too many elements to move");
        }
        lua_Integer count = to_end - from + 1;
        luaL_argcheck(lua, target <= 2147483647 - count + 1, 4, "destination wrap around");
        bool backwards =
            target > from && target <= to_end && lua_rawequal(lua, source, destination);
        // A long move spends the budget as a loop of scripts would.
        detail::BudgetSteps steps(lua);
        for (lua_Integer k = 0; k < count; ++k) {
            steps.step();
            lua_Integer i = backwards ? count - 1 - k : k;
            lua_rawgeti(lua, source, static_cast<int>(from + i));
            lua_rawseti(lua, destination, static_cast<int>(target + i));
        }
    }
    lua_pushvalue(lua, destination);
    return 1;
}

int table_pack(lua_State* lua) {
    int count = lua_gettop(lua);
    lua_createtable(lua, count, 1);
    lua_insert(lua, 1);
    for (int i = count; i >= 1; --i) lua_rawseti(lua, 1, i);
    lua_pushinteger(lua, count);
    lua_setfield(lua, 1, "n");
    return 1;
}

// concat of the contents (read-only tables included), numbers in Luau's text.
int table_concat(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    push_table_contents(lua, 1);
    lua_replace(lua, 1);
    std::string separator;
    if (lua_type(lua, 2) == LUA_TNUMBER) {
        separator = format_number(lua_tonumber(lua, 2));
    } else {
        size_t length = 0;
        const char* text = luaL_optlstring(lua, 2, "", &length);
        separator.assign(text, length);
    }
    lua_Integer first = luaL_optinteger(lua, 3, 1);
    lua_Integer last = lua_isnoneornil(lua, 4) ? static_cast<lua_Integer>(lua_objlen(lua, 1))
                                               : luaL_checkinteger(lua, 4);
    luaL_Buffer buffer;
    luaL_buffinit(lua, &buffer);
    detail::BudgetSteps steps(lua);
    for (lua_Integer i = first; i <= last; ++i) {
        steps.step();
        lua_rawgeti(lua, 1, static_cast<int>(i));
        int type = lua_type(lua, -1);
        if (type == LUA_TNUMBER) {
            std::string text = format_number(lua_tonumber(lua, -1));
            lua_pop(lua, 1);
            luaL_addlstring(&buffer, text.data(), text.size());
        } else if (type == LUA_TSTRING) {
            luaL_addvalue(&buffer);
        } else {
            return luaL_error(lua, "invalid value (%s) at index %d in table for 'concat'",
                              luaL_typename(lua, -1), static_cast<int>(i));
        }
        if (i == last) break;
        luaL_addlstring(&buffer, separator.data(), separator.size());
    }
    luaL_pushresult(&buffer);
    return 1;
}

// Luau's insert: a position inside the array shifts the elements after it up by one; any other
// position is a plain store (no bounds error).
int table_insert(lua_State* lua) {
    check_writable(lua, 1);
    int size = static_cast<int>(lua_objlen(lua, 1));
    switch (lua_gettop(lua)) {
        case 2:
            lua_rawseti(lua, 1, size + 1);
            return 0;
        case 3: {
            double position = std::trunc(luaL_checknumber(lua, 2));
            if (position >= 1 && position <= size) {
                for (int i = size; i >= static_cast<int>(position); --i) {
                    lua_rawgeti(lua, 1, i);
                    lua_rawseti(lua, 1, i + 1);
                }
            }
            lua_pushnumber(lua, position);
            lua_pushvalue(lua, 3);
            lua_rawset(lua, 1);
            return 0;
        }
        default:
            return luaL_error(lua, "wrong number of arguments to 'insert'");
    }
}

// table.insert(t, v) on a table without a metatable (never a read-only one) in Lua, which the
// compiler keeps in the trace; every other form is the native insert.
constexpr std::string_view k_insert = R"lua(
local c_insert, plain_getmetatable, type, select = ...
return function(...)
  if select("#", ...) == 2 then
    local t, v = ...
    if type(t) == "table" and plain_getmetatable(t) == nil then
      t[#t + 1] = v
      return
    end
  end
  return c_insert(...)
end
)lua";

// remove writes: refused on read-only tables, LuaJIT's own otherwise.
int table_write(lua_State* lua) {
    check_writable(lua, 1);
    lua_pushvalue(lua, lua_upvalueindex(1));
    lua_insert(lua, 1);
    lua_call(lua, lua_gettop(lua) - 1, LUA_MULTRET);
    return lua_gettop(lua);
}

}  // namespace

namespace detail {

void open_table(lua_State* lua) {
    lua_getglobal(lua, "table");
    int table = lua_gettop(lua);
    if (luaL_loadbuffer(lua, k_create, std::char_traits<char>::length(k_create), "=[luau table]") !=
        0) {
        lua_error(lua);
    }
    lua_pushcfunction(lua, table_create);
    lua_call(lua, 1, 1);
    lua_setfield(lua, table, "create");
    set_function(lua, table, "find", table_find);
    set_function(lua, table, "clear", table_clear);
    set_function(lua, table, "clone", table_clone);
    set_function(lua, table, "freeze", table_freeze);
    set_function(lua, table, "isfrozen", table_isfrozen);
    set_function(lua, table, "move", table_move);
    set_function(lua, table, "pack", table_pack);
    lua_getglobal(lua, "unpack");
    lua_setfield(lua, table, "unpack");
    set_function(lua, table, "concat", table_concat);
    set_function(lua, table, "insert", table_insert);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_getmetatable_key);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_type_key);
    lua_getglobal(lua, "select");
    wrap_in_lua(lua, table, "insert", k_insert, "=[luau table]", 3);
    wrap_function(lua, table, "remove", table_write);
    lua_pop(lua, 1);
}

}  // namespace detail
}  // namespace luau
