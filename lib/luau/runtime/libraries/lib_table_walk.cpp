// The table library's walks over a whole table: foreach, foreachi, maxn and getn. LuaJIT's own
// run their loops with no budget check (foreach's are Lua with none of the emitted checks), so
// a callback that calls nothing, which has no entry check of its own, ran on past any
// deadline; and they read a read-only table's emptied slots. These read the contents, charge
// the budget as they go and count their callbacks as a native level, as Luau's own call back
// from its C stack.

#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/libraries/slot_charges.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

// A callback costs far more than a loop round of scripts: one check every few of them.
constexpr std::uint32_t k_callbacks_per_check = 8;

// Calls the function at 2 with the two values on top of the stack (popped), leaving its one
// result; true when that result is nil (and then pops it).
bool call_gives_nil(lua_State* lua) {
    lua_pushvalue(lua, 2);
    lua_insert(lua, -3);
    lua_call(lua, 2, 1);
    if (!lua_isnil(lua, -1)) return false;
    lua_pop(lua, 1);
    return true;
}

// Runs `walk` as a native level: it returns true when a callback gave a value, which is then
// the walk's one result (on top of the stack).
template <class Walk>
int walk_as_native_level(lua_State* lua, Walk walk) {
    detail::enter_native_call(lua);
    bool found = walk();
    detail::leave_native_call(lua);
    return found ? 1 : 0;
}

// Checks the table and the function; pushes the table's contents and gives their index.
int check_walk(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    luaL_checktype(lua, 2, LUA_TFUNCTION);
    lua_settop(lua, 2);
    push_table_contents(lua, 1);
    return lua_gettop(lua);
}

int table_foreach(lua_State* lua) {
    int contents = check_walk(lua);
    charge(lua, Work::slots_of(lua, contents));
    return walk_as_native_level(lua, [lua, contents] {
        StepCharge steps(lua, k_callbacks_per_check);
        lua_pushnil(lua);
        while (lua_next(lua, contents) != 0) {
            steps.step();
            lua_pushvalue(lua, -2);
            lua_insert(lua, -2);
            if (!call_gives_nil(lua)) return true;
        }
        return false;
    });
}

int table_foreachi(lua_State* lua) {
    int contents = check_walk(lua);
    // The length is taken once, raw, as Luau's loop takes it.
    int count = static_cast<int>(lua_objlen(lua, contents));
    return walk_as_native_level(lua, [lua, contents, count] {
        StepCharge steps(lua, k_callbacks_per_check);
        for (int i = 1; i <= count; ++i) {
            steps.step();
            lua_pushinteger(lua, i);
            lua_rawgeti(lua, contents, i);
            if (!call_gives_nil(lua)) return true;
        }
        return false;
    });
}

// The largest positive number key that holds a value (0 when none).
int table_maxn(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    push_table_contents(lua, 1);
    int contents = lua_gettop(lua);
    charge(lua, Work::slots_of(lua, contents));
    double most = 0;
    StepCharge steps(lua);
    lua_pushnil(lua);
    while (lua_next(lua, contents) != 0) {
        steps.step();
        lua_pop(lua, 1);
        if (lua_type(lua, -1) == LUA_TNUMBER && lua_tonumber(lua, -1) > most)
            most = lua_tonumber(lua, -1);
    }
    lua_pushnumber(lua, most);
    return 1;
}

int table_getn(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    push_table_contents(lua, 1);
    lua_pushinteger(lua, static_cast<lua_Integer>(lua_objlen(lua, -1)));
    return 1;
}

}  // namespace

namespace detail {

void open_table_walks(lua_State* lua) {
    lua_getglobal(lua, "table");
    set_function(lua, -1, "foreach", table_foreach);
    set_function(lua, -1, "foreachi", table_foreachi);
    set_function(lua, -1, "maxn", table_maxn);
    set_function(lua, -1, "getn", table_getn);
    lua_pop(lua, 1);
}

}  // namespace detail
}  // namespace luau
