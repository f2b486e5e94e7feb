// getfenv and setfenv as Luau has them, and the imports that they invalidate.
//
// A chunk's imports (library reads the loader resolved once) hold while its environment stays
// the one they were read through. Luau drops that guarantee for an environment once a script
// has had it from getfenv or given it to setfenv, since the script may then change what its
// names read; so does this runtime: such an environment is marked unsafe, the imports of every
// chunk loaded with it are set to nil (each use then reads its global), and chunks loaded with
// it later get none. setfenv also clears the imports of the function it moves.

#include <cstring>

#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/state_impl.h"

extern "C" {
#include <luajit.h>
}

namespace luau {
namespace {

using detail::k_unsafe_envs_key;
constexpr const char* k_importers_key = "luau.importers";  // env -> {chunk -> true} (weak)

void push_weak_table(lua_State* lua, const char* mode) {
    lua_newtable(lua);
    lua_newtable(lua);
    lua_pushstring(lua, mode);
    lua_setfield(lua, -2, "__mode");
    lua_setmetatable(lua, -2);
}

// Sets the import upvalues of the Lua function at `index` to nil; true when it had any.
bool clear_imports(lua_State* lua, int index) {
    index = detail::abs_index(lua, index);
    bool cleared = false;
    for (int i = 1;; ++i) {
        const char* name = lua_getupvalue(lua, index, i);
        if (name == nullptr) break;
        bool import = std::strncmp(name, "__luau_i", 8) == 0 && name[8] >= '0' && name[8] <= '9';
        bool set = import && !lua_isnil(lua, -1);
        lua_pop(lua, 1);
        if (!set) continue;
        lua_pushnil(lua);
        lua_setupvalue(lua, index, i);
        cleared = true;
    }
    return cleared;
}

// Compiled traces may hold an import as a constant: after a change they must go.
void flush_traces(lua_State* lua) {
    luaJIT_setmode(lua, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_FLUSH);
}

// Marks the environment at `index` unsafe and clears the imports of the chunks loaded with it.
void mark_unsafe(lua_State* lua, int index) {
    index = detail::abs_index(lua, index);
    if (!lua_istable(lua, index)) return;
    lua_getfield(lua, LUA_REGISTRYINDEX, k_unsafe_envs_key);
    lua_pushvalue(lua, index);
    lua_pushboolean(lua, 1);
    lua_rawset(lua, -3);
    lua_pop(lua, 1);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_importers_key);
    lua_pushvalue(lua, index);
    lua_rawget(lua, -2);
    bool cleared = false;
    if (lua_istable(lua, -1)) {
        // One entry a chunk loaded with the environment: as many as the script loaded.
        charge(lua, Work::slots_of(lua, -1));
        lua_pushnil(lua);
        while (lua_next(lua, -2) != 0) {
            lua_pop(lua, 1);
            cleared = clear_imports(lua, -1) || cleared;
        }
        lua_pushvalue(lua, index);
        lua_pushnil(lua);
        lua_rawset(lua, -4);
    }
    lua_pop(lua, 2);
    if (cleared) flush_traces(lua);
}

// Pushes the function that getfenv/setfenv's first argument names: a function as it is, a
// level as the function running there (0: the running native function itself).
void push_target(lua_State* lua, bool optional) {
    if (lua_isfunction(lua, 1)) {
        lua_pushvalue(lua, 1);
        return;
    }
    int level = optional ? luaL_optint(lua, 1, 1) : luaL_checkint(lua, 1);
    luaL_argcheck(lua, level >= 0, 1, "level must be non-negative");
    lua_Debug frame;
    if (!detail::find_frame(lua, level, &frame)) luaL_argerror(lua, 1, "invalid level");
    lua_getinfo(lua, "f", &frame);
}

int env_getfenv(lua_State* lua) {
    push_target(lua, true);
    if (lua_iscfunction(lua, -1))
        lua_pushvalue(lua, LUA_GLOBALSINDEX);  // a native function answers the thread's globals
    else
        lua_getfenv(lua, -1);
    mark_unsafe(lua, -1);
    return 1;
}

// The front end's literals made once (see its `share` helper) carry the environment they were
// made in: once an environment moves, every literal is made afresh.
void stop_sharing(lua_State* lua) {
    lua_rawgeti(lua, LUA_REGISTRYINDEX, detail::impl_of(lua).helpers_slot);
    lua_getfield(lua, -1, "unshare");
    if (lua_isfunction(lua, -1))
        lua_call(lua, 0, 0);
    else
        lua_pop(lua, 1);
    lua_pop(lua, 1);
}

int env_setfenv(lua_State* lua) {
    luaL_checktype(lua, 2, LUA_TTABLE);
    mark_unsafe(lua, 2);
    stop_sharing(lua);
    if (lua_isnumber(lua, 1) && lua_tonumber(lua, 1) == 0) {
        // Level 0 is the running thread: its globals change.
        lua_pushvalue(lua, 2);
        lua_replace(lua, LUA_GLOBALSINDEX);
        return 0;
    }
    push_target(lua, false);
    if (lua_iscfunction(lua, -1))
        luaL_error(lua, "'setfenv' cannot change environment of given object");
    if (clear_imports(lua, -1)) flush_traces(lua);
    lua_pushvalue(lua, 2);
    lua_setfenv(lua, -2);
    return 1;
}

}  // namespace

namespace detail {

void note_imports(lua_State* lua, int chunk_index) {
    chunk_index = abs_index(lua, chunk_index);
    bool has_imports = false;
    for (int i = 1;; ++i) {
        const char* name = lua_getupvalue(lua, chunk_index, i);
        if (name == nullptr) break;
        has_imports = has_imports || (std::strncmp(name, "__luau_i", 8) == 0 && name[8] >= '0' &&
                                      name[8] <= '9' && !lua_isnil(lua, -1));
        lua_pop(lua, 1);
    }
    if (!has_imports) return;
    lua_getfield(lua, LUA_REGISTRYINDEX, k_importers_key);
    lua_getfenv(lua, chunk_index);
    lua_pushvalue(lua, -1);
    lua_rawget(lua, -3);
    if (!lua_istable(lua, -1)) {
        lua_pop(lua, 1);
        push_weak_table(lua, "k");
        lua_pushvalue(lua, -2);
        lua_pushvalue(lua, -2);
        lua_rawset(lua, -5);
    }
    lua_pushvalue(lua, chunk_index);
    lua_pushboolean(lua, 1);
    lua_rawset(lua, -3);
    lua_pop(lua, 3);
}

void open_env(lua_State* lua) {
    push_weak_table(lua, "k");
    lua_setfield(lua, LUA_REGISTRYINDEX, k_unsafe_envs_key);
    push_weak_table(lua, "k");
    lua_setfield(lua, LUA_REGISTRYINDEX, k_importers_key);
    lua_getglobal(lua, "getfenv");
    lua_setfield(lua, LUA_REGISTRYINDEX, k_plain_getfenv_key);
    set_function(lua, LUA_GLOBALSINDEX, "getfenv", env_getfenv);
    set_function(lua, LUA_GLOBALSINDEX, "setfenv", env_setfenv);
}

}  // namespace detail
}  // namespace luau
