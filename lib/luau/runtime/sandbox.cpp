// Read-only tables and the sealed sandbox.
//
// LuaJIT writes to existing keys without asking any metamethod, so a table is made read-only
// by moving its contents into a hidden table: the emptied table keeps its identity and reads
// through `__index`, every write reaches `__newindex` and fails. Fields named "__..." are kept
// in place as well (the VM reads metatables raw); writes to those existing fields are the one
// thing that is not refused. The library functions that
// read tables raw (next, pairs, ipairs, rawget, unpack, table.*) look up the hidden contents.

#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

constexpr const char* k_readonly_message = "attempt to modify a readonly table";

// A write to a read-only table: refused for a key it holds; a key it lacks goes to the
// __newindex of the metatable it had when it was frozen, as Luau asks __newindex only for keys
// a table lacks (and refused where there is none).
int readonly_newindex(lua_State* lua) {
    lua_settop(lua, 3);
    detail::push_frozen_map(lua);
    lua_pushvalue(lua, 1);
    lua_rawget(lua, -2);
    int contents = lua_gettop(lua);
    if (!lua_istable(lua, contents)) raise_readonly_error(lua, true);
    lua_pushvalue(lua, 2);
    lua_rawget(lua, contents);
    if (!lua_isnil(lua, -1) || !lua_getmetatable(lua, contents)) raise_readonly_error(lua, true);
    lua_getfield(lua, -1, "__newindex");
    if (lua_isfunction(lua, -1)) {
        lua_pushvalue(lua, 1);
        lua_pushvalue(lua, 2);
        lua_pushvalue(lua, 3);
        lua_call(lua, 3, 0);
        return 0;
    }
    if (!lua_istable(lua, -1)) raise_readonly_error(lua, true);
    lua_pushvalue(lua, 2);
    lua_pushvalue(lua, 3);
    lua_settable(lua, -3);
    return 0;
}

int iterate_contents(lua_State* lua) {
    lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_next_key);
    lua_pushvalue(lua, 1);
    lua_pushnil(lua);
    return 3;
}

// Pushes the hidden contents of the table at `index`, or nothing (returns false).
bool push_frozen_contents(lua_State* lua, int index) {
    if (lua_type(lua, index) != LUA_TTABLE) return false;
    // Read-only tables always carry their window metatable: plain tables skip the lookup.
    if (!lua_getmetatable(lua, index)) return false;
    lua_pop(lua, 1);
    index = detail::abs_index(lua, index);
    detail::push_frozen_map(lua);
    lua_pushvalue(lua, index);
    lua_rawget(lua, -2);
    lua_remove(lua, -2);
    if (lua_istable(lua, -1)) return true;
    lua_pop(lua, 1);
    return false;
}

// Makes the table at `index` a read-only window on the table at `contents_index`, with the
// metamethods of `metatable_index` (0: none) copied so that the window behaves like before.
void make_window(lua_State* lua, int index, int contents_index, int metatable_index) {
    lua_newtable(lua);  // the window's metatable
    if (metatable_index != 0) {
        lua_pushnil(lua);
        while (lua_next(lua, metatable_index) != 0) {
            const char* key = lua_type(lua, -2) == LUA_TSTRING ? lua_tostring(lua, -2) : "";
            bool skip = std::string_view(key) == "__index" || std::string_view(key) == "__newindex";
            if (skip) {
                lua_pop(lua, 1);
                continue;
            }
            lua_pushvalue(lua, -2);
            lua_insert(lua, -2);
            lua_rawset(lua, -4);
        }
    }
    // Generalized iteration (for k, v in t) walks the contents.
    lua_getfield(lua, -1, "__iter");
    bool has_iter = !lua_isnil(lua, -1);
    lua_pop(lua, 1);
    if (!has_iter) {
        lua_pushcfunction(lua, iterate_contents);
        lua_setfield(lua, -2, "__iter");
    }
    lua_pushvalue(lua, contents_index);
    lua_setfield(lua, -2, "__index");
    lua_pushcfunction(lua, readonly_newindex);
    lua_setfield(lua, -2, "__newindex");
    lua_setmetatable(lua, index);

    detail::push_frozen_map(lua);
    lua_pushvalue(lua, index);
    lua_pushvalue(lua, contents_index);
    lua_rawset(lua, -3);
    lua_pop(lua, 1);
}

}  // namespace

void raise_readonly_error(lua_State* lua, bool with_position) {
    if (with_position) {
        luaL_error(lua, "%s", k_readonly_message);
    } else {
        lua_pushstring(lua, k_readonly_message);
        lua_error(lua);
    }
    std::abort();
}

bool is_frozen(lua_State* lua, int index) {
    if (!push_frozen_contents(lua, index)) return false;
    lua_pop(lua, 1);
    return true;
}

void push_table_contents(lua_State* lua, int index) {
    if (!push_frozen_contents(lua, index)) lua_pushvalue(lua, index);
}

void freeze_table(lua_State* lua, int index) {
    index = detail::abs_index(lua, index);
    if (lua_type(lua, index) != LUA_TTABLE || is_frozen(lua, index)) return;
    // The contents keep the table's length: its positions up to the border go into the array
    // part first, where LuaJIT's `#` finds that border again (a constructor's `{1, nil, 3}`
    // measures 3, as in Luau).
    int length = static_cast<int>(lua_objlen(lua, index));
    // The copy below walks every slot of the table and of its metatable: charged before the
    // table changes.
    charge(lua, Work::slots_of(lua, index));
    if (lua_getmetatable(lua, index)) {
        charge(lua, Work::slots_of(lua, -1));
        lua_pop(lua, 1);
    }
    lua_createtable(lua, length, 0);
    int contents = lua_gettop(lua);
    for (int i = 1; i <= length; ++i) {
        lua_rawgeti(lua, index, i);
        lua_rawseti(lua, contents, i);
    }
    lua_pushnil(lua);
    while (lua_next(lua, index) != 0) {
        lua_pushvalue(lua, -2);
        lua_insert(lua, -2);
        lua_rawset(lua, contents);
        // Metamethod fields stay in place too: the VM reads a metatable raw, and a read-only
        // class table must keep serving as its objects' metatable.
        size_t length = 0;
        const char* name = lua_type(lua, -1) == LUA_TSTRING ? lua_tolstring(lua, -1, &length) : "";
        if (length >= 2 && name[0] == '_' && name[1] == '_') continue;
        // Clearing a field that the traversal has passed is allowed.
        lua_pushvalue(lua, -1);
        lua_pushnil(lua);
        lua_rawset(lua, index);
    }
    int metatable = 0;
    if (lua_getmetatable(lua, index)) {
        metatable = lua_gettop(lua);
        // Lookups that miss the contents go on through the old metatable's __index chain.
        lua_pushvalue(lua, metatable);
        lua_setmetatable(lua, contents);
    }
    make_window(lua, index, contents, metatable);
    lua_settop(lua, contents - 1);
}

RunResult<void> State::sandbox() {
    if (impl_->sandboxed) return {};
    auto sealed = protected_call(*this, [](lua_State* lua) {
        // What the embedding program added to the globals goes by its field names in errors
        // and debug information, as the library does.
        detail::name_library_functions(lua);
        lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_globals_key);
        int globals = lua_gettop(lua);
        lua_pushnil(lua);
        while (lua_next(lua, globals) != 0) {
            if (lua_istable(lua, -1) && !lua_rawequal(lua, -1, globals)) freeze_table(lua, -1);
            lua_pop(lua, 1);
        }
        // The string metatable stays the VM's (its error metamethods word Luau's texts); scripts
        // reach a read-only table that holds only its __index, as Luau's string metatable.
        lua_pushliteral(lua, "");
        if (lua_getmetatable(lua, -1)) {
            int metatable = lua_gettop(lua);
            lua_newtable(lua);
            lua_createtable(lua, 0, 1);
            lua_getfield(lua, metatable, "__index");
            lua_setfield(lua, -2, "__index");
            make_window(lua, lua_gettop(lua) - 1, lua_gettop(lua), 0);
            lua_pop(lua, 1);
            lua_setfield(lua, metatable, "__metatable");
        }
        lua_settop(lua, globals);
        freeze_table(lua, globals);
        // The main thread gets a global table of its own that reads through to the sealed one.
        lua_newtable(lua);
        lua_newtable(lua);
        lua_pushvalue(lua, globals);
        lua_setfield(lua, -2, "__index");
        lua_setmetatable(lua, -2);
        lua_replace(lua, LUA_GLOBALSINDEX);
        lua_settop(lua, globals - 1);
    });
    if (!sealed) return sealed;
    impl_->sandboxed = true;
    return {};
}

RunResult<Ref> State::new_env() {
    Ref env;
    auto made = protected_call(*this, [&](lua_State* lua) {
        lua_newtable(lua);
        lua_newtable(lua);
        lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_globals_key);
        lua_setfield(lua, -2, "__index");
        lua_pushliteral(lua, "locked");
        lua_setfield(lua, -2, "__metatable");
        lua_setmetatable(lua, -2);
        env = ref_at(lua, -1);
        lua_pop(lua, 1);
    });
    if (!made) return std::unexpected(std::move(made.error()));
    return env;
}

}  // namespace luau
