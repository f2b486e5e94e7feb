// The library of a state: LuaJIT's parts that Luau shares, Luau's own additions, the front
// end's helper table, and the small argument helpers the parts have in common.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/libraries/slot_charges.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state_impl.h"

extern "C" {
#include <luajit.h>
#include <lualib.h>
}

#include "lib/luau/frontend/compile.h"

namespace luau {
namespace detail {

void set_function(lua_State* lua, int table_index, const char* name, lua_CFunction function) {
    table_index = abs_index(lua, table_index);
    lua_pushcfunction(lua, function);
    lua_setfield(lua, table_index, name);
}

int check_int(lua_State* lua, int arg) {
    double value = luaL_checknumber(lua, arg);
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(value);
}

std::int32_t check_luau_int(lua_State* lua, int arg) {
    double value = luaL_checknumber(lua, arg);
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

std::int64_t luau_int64(double value) {
    if (!(value > -9223372036854775809.0 && value < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<std::int64_t>(value);
}

std::uint32_t check_luau_unsigned(lua_State* lua, int arg) {
    return static_cast<std::uint32_t>(luau_int64(luaL_checknumber(lua, arg)));
}

long long stack_slots_used(lua_State* lua) {
    lua_Debug frame;
    // Level 0 is the running native function: its frame's slot, then its own values.
    if (!lua_getstack(lua, 0, &frame)) return lua_gettop(lua);
    return (frame.i_ci & 0xffff) + 1 + lua_gettop(lua);
}

int opt_int(lua_State* lua, int arg, int fallback) {
    return lua_isnoneornil(lua, arg) ? fallback : check_int(lua, arg);
}

std::uint64_t wrap_to_u64(double value) {
    constexpr double two_64 = 18446744073709551616.0;
    if (!std::isfinite(value)) return 0;
    double whole = std::trunc(value);
    // Within the signed range the two's complement is exact; past it only multiples of large
    // powers of two are representable anyway.
    if (whole > -9223372036854775808.0 && whole < 9223372036854775808.0) {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(whole));
    }
    double wrapped = std::fmod(whole, two_64);
    if (wrapped < 0) wrapped += two_64;
    if (!(wrapped < two_64)) return 0;
    return static_cast<std::uint64_t>(wrapped);
}

void wrap_function(lua_State* lua, int table_index, const char* name, lua_CFunction function) {
    table_index = abs_index(lua, table_index);
    lua_getfield(lua, table_index, name);
    lua_pushcclosure(lua, function, 1);
    lua_setfield(lua, table_index, name);
}

void wrap_in_lua(lua_State* lua, int table_index, const char* name, std::string_view source,
                 const char* chunk_name, int extra) {
    table_index = abs_index(lua, table_index);
    int first_extra = lua_gettop(lua) - extra + 1;
    if (luaL_loadbuffer(lua, source.data(), source.size(), chunk_name) != 0) lua_error(lua);
    lua_insert(lua, first_extra);
    lua_getfield(lua, table_index, name);
    name_function(lua, -1, name);
    lua_insert(lua, first_extra + 1);
    lua_call(lua, extra + 1, 1);
    lua_setfield(lua, table_index, name);
}

RunResult<std::string> compile_luau(std::string_view source, std::string_view chunk_name) {
    auto lua_text = compile_to_lua(source, chunk_name);
    if (!lua_text) return run_fail(ErrorKind::Syntax, lua_text.error().to_string());
    return std::move(*lua_text);
}

namespace {

// The compiler only runs once luaopen_jit has set it up. Its limits are set here rather than
// left to LuaJIT's defaults: machine code per state (KiB) and snapshots per trace bound what a
// script can make the compiler hold outside the state's memory limit. A root trace may have
// twice LuaJIT's side traces (still within those caps): branchy loop bodies, such as a board
// evaluation over short lists, otherwise fall back to the interpreter at their hottest exits.
// Scripts never see `jit`.
void configure_jit(lua_State* lua, bool on) {
    lua_getglobal(lua, "jit");
    lua_getfield(lua, -1, "opt");
    lua_getfield(lua, -1, "start");
    constexpr const char* settings[] = {"maxmcode=8192", "maxsnap=1000", "maxtrace=2000",
                                        "maxside=200", "recunroll=0"};
    for (const char* setting : settings) lua_pushstring(lua, setting);
    lua_call(lua, static_cast<int>(std::size(settings)), 0);
    lua_pop(lua, 2);
    // The compiler draws from a generator of its own, seeded at random with each state, how
    // long a loop that failed to compile waits for its next try: OpenResty's LuaJIT lets it be
    // seeded, with the same words in every state, so that the same program compiles alike.
    lua_getglobal(lua, "jit");
    lua_getfield(lua, -1, "prngstate");
    lua_remove(lua, -2);
    if (lua_isfunction(lua, -1)) {
        // 32-bit halves below 2^31 (each is read as a signed number), low half first.
        constexpr lua_Number words[] = {0x7f4a7c15, 0x1e3779b9, 0x1ce4e5b9, 0x3f58476d,
                                        0x133111eb, 0x14d049bb, 0x6659fd93, 0x56e8feb8};
        lua_createtable(lua, static_cast<int>(std::size(words)), 0);
        for (int i = 0; i < static_cast<int>(std::size(words)); ++i) {
            lua_pushnumber(lua, words[i]);
            lua_rawseti(lua, -2, i + 1);
        }
        lua_call(lua, 1, 0);
    } else {
        lua_pop(lua, 1);
    }
    luaJIT_setmode(lua, 0, LUAJIT_MODE_ENGINE | (on ? LUAJIT_MODE_ON : LUAJIT_MODE_OFF));
    lua_pushnil(lua);
    lua_setglobal(lua, "jit");
}

void open_library_parts(lua_State* lua) {
    // Luau's library set: no io, package or ffi; jit only to set the compiler up.
    const lua_CFunction openers[] = {luaopen_base, luaopen_table, luaopen_string, luaopen_math,
                                     luaopen_os,   luaopen_bit,   luaopen_jit};
    for (lua_CFunction opener : openers) {
        lua_pushcfunction(lua, opener);
        lua_call(lua, 0, 0);
    }
    configure_jit(lua, impl_of(lua).options.jit);
    // Two parts of LuaJIT's own that only the runtime keeps: ffi (vectors and buffers are made
    // of it) and debug.getmetatable, which its compiler knows.
    lua_pushcfunction(lua, luaopen_ffi);
    lua_call(lua, 0, 1);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_ffi_key);
    lua_pushnil(lua);
    lua_setglobal(lua, "ffi");
    lua_pushcfunction(lua, luaopen_debug);
    lua_call(lua, 0, 1);
    lua_getfield(lua, -1, "getmetatable");
    lua_setfield(lua, LUA_REGISTRYINDEX, k_raw_getmetatable_key);
    lua_pop(lua, 1);
    lua_pushnil(lua);
    lua_setglobal(lua, "debug");
    // LuaJIT's bit library is no Luau global (bit32 takes its place).
    lua_pushnil(lua);
    lua_setglobal(lua, "bit");
    // LuaJIT's debug library could reach the registry: Luau's own takes its place.
    detail::open_debug(lua);

    lua_newtable(lua);
    lua_newtable(lua);
    lua_pushliteral(lua, "k");
    lua_setfield(lua, -2, "__mode");
    lua_setmetatable(lua, -2);
    detail::impl_of(lua).frozen_slot = luaL_ref(lua, LUA_REGISTRYINDEX);
    lua_pushvalue(lua, LUA_GLOBALSINDEX);
    lua_setfield(lua, LUA_REGISTRYINDEX, detail::k_globals_key);

    detail::open_base(lua);
    detail::open_error_wording(lua);
    detail::open_table(lua);
    detail::open_table_sort(lua);
    detail::open_table_walks(lua);
    detail::open_string(lua);
    detail::open_string_pack(lua);
    detail::open_patterns(lua);
    detail::open_math(lua);
    detail::open_bit32(lua);
    detail::open_utf8(lua);
    detail::open_buffer(lua);
    detail::open_vector(lua);
    detail::open_integer(lua);
    detail::open_os(lua);
    detail::open_env(lua);
    detail::open_wrappers(lua);
}

constexpr const char* k_length = R"lua(
local frozen, getmetatable, type, typeof, raw_getmetatable, counted_call = ...
local rawget, error = rawget, error
return function(v)
    local mt = getmetatable(v)
    local t = type(v)
    -- Read-only tables always have a metatable, so a table without one is a plain table.
    if mt == nil and t == "table" then return #v end
    if t == "table" then
        if type(mt) == "table" then
            local handler = rawget(mt, "__len")
            if handler then
                local n = counted_call(3, handler, v)
                if type(n) ~= "number" then error("'__len' must return a number", 2) end
                return n
            end
        end
        local contents = frozen[v]
        if contents then return #contents end
        return #v
    end
    if t == "string" then return #v end
    if t == "userdata" then
        -- Userdata measure through their own __len only.
        local own = raw_getmetatable(v)
        if type(own) == "table" and rawget(own, "__len") ~= nil then
            local n = #v
            if type(n) ~= "number" then error("'__len' must return a number", 2) end
            return n
        end
    end
    error("attempt to get length of a " .. typeof(v) .. " value", 2)
end
)lua";

// The loader's imports: a value is imported only when a read-only table holds it (a library
// function, a library table), so that it cannot change after the load; `root.field` only when
// the root is a read-only table too. Lookups follow __index tables only: no script runs here.
// The import of a builtin call (its field marked "()") is read from the sealed globals when
// the environment reads through to them: as Luau's fast calls run the library's own function
// in a safe environment, whatever the environment's name holds at the load or later.
constexpr const char* k_imports = R"lua(
local frozen, raw_getmetatable, getfenv, rawget, type, select, unpack, unsafe, raw_yield,
      body_yield, globals, sub = ...
local co = coroutine
local own_yield, own_creators = co.yield, {["yield wrap"] = co.wrap, ["yield create"] = co.create}
-- The yields of wrap's bodies count the nesting down; those of create's bodies need not, as
-- coroutine.resume sets the count back when they return.
local fast_yields = {["yield wrap"] = body_yield, ["yield create"] = raw_yield}
local function lookup(t, key)
    for _ = 1, 16 do
        local v = rawget(t, key)
        if v ~= nil then return v, false end
        local contents = frozen[t]
        if contents ~= nil then
            v = rawget(contents, key)
            if v ~= nil then return v, true end
            t = contents
        end
        local mt = raw_getmetatable(t)
        if type(mt) ~= "table" then return nil, false end
        local index = rawget(mt, "__index")
        if type(index) ~= "table" then return nil, false end
        t = index
    end
    return nil, false
end
-- Whether `env` is the sealed globals or reads through to them by __index tables.
local function reads_globals(env)
    if frozen[globals] == nil then return false end
    local t = env
    for _ = 1, 16 do
        if t == globals then return true end
        local mt = raw_getmetatable(t)
        if type(mt) ~= "table" then return false end
        t = rawget(mt, "__index")
        if type(t) ~= "table" then return false end
    end
    return false
end
return function(...)
    local env = getfenv(2)
    -- A script that had its environment from getfenv or setfenv may change what it reads.
    if unsafe[env] then return end
    local count = select("#", ...) / 2
    local values = {}
    local safe
    for i = 1, count do
        local root, field = select(2 * i - 1, ...)
        local from = env
        if sub(field, 1, 2) == "()" then
            field = sub(field, 3)
            if safe == nil then safe = reads_globals(env) end
            if safe then from = globals end
        end
        local v, sealed = lookup(from, root)
        local creator = own_creators[field]
        if field ~= "" then
            if type(v) == "table" and frozen[v] ~= nil then
                if creator ~= nil then
                    -- A yield at a coroutine body's own level: LuaJIT's own, when the yield
                    -- and the function that made the coroutine are the library's.
                    local yield, yield_sealed = lookup(v, "yield")
                    local made_by, made_sealed = lookup(v, field == "yield wrap" and "wrap" or "create")
                    sealed = yield_sealed and made_sealed and yield == own_yield and
                             made_by == creator
                    v = fast_yields[field]
                else
                    v, sealed = lookup(v, field)
                end
            else
                sealed = false
            end
        end
        if sealed then values[i] = v end
    end
    return unpack(values, 1, count)
end
)lua";

// Adds the Lua function at `index`, if it is one of the helpers' own (the prelude's or the
// length helper's) and not there yet, and the functions among its upvalues to `found`.
void add_helper_function(lua_State* lua, int index, std::vector<const void*>& found) {
    index = detail::abs_index(lua, index);
    if (lua_type(lua, index) != LUA_TFUNCTION || lua_iscfunction(lua, index)) return;
    const void* function = lua_topointer(lua, index);
    if (std::find(found.begin(), found.end(), function) != found.end()) return;
    lua_Debug info;
    lua_pushvalue(lua, index);
    if (!lua_getinfo(lua, ">S", &info) || info.source == nullptr ||
        (std::string_view(info.source) != "=[luau prelude]" &&
         std::string_view(info.source) != "=[luau length]"))
        return;
    found.push_back(function);
    for (int i = 1; lua_getupvalue(lua, index, i) != nullptr; ++i) {
        add_helper_function(lua, -1, found);
        lua_pop(lua, 1);
    }
}

// The helper table's functions (see State::Impl::helper_functions).
void collect_helper_functions(lua_State* lua, int helpers) {
    std::vector<const void*> found;
    lua_pushnil(lua);
    while (lua_next(lua, helpers) != 0) {
        add_helper_function(lua, -1, found);
        lua_pop(lua, 1);
    }
    std::sort(found.begin(), found.end());
    detail::impl_of(lua).helper_functions = std::move(found);
}

// Runs the front end's helper chunk and keeps its table in the registry for the loaders (no
// script can reach it, so it needs no protection).
void open_prelude(lua_State* lua) {
    std::string_view prelude = luau::runtime_prelude();
    if (luaL_loadbuffer(lua, prelude.data(), prelude.size(), "=[luau prelude]") != 0) {
        lua_error(lua);
    }
    // The helpers iterate plain tables with LuaJIT's own next (its fast traversal; read-only
    // tables reach theirs through __iter) and ask LuaJIT's own type, which the compiler knows.
    lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_plain_next_key);
    lua_setglobal(lua, "next");
    // genv reads the caller's globals without marking them unsafe.
    lua_getglobal(lua, "getfenv");
    lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_plain_getfenv_key);
    lua_setglobal(lua, "getfenv");
    lua_insert(lua, -2);
    lua_getglobal(lua, "type");
    lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_plain_type_key);
    lua_setglobal(lua, "type");
    lua_insert(lua, -2);
    // And LuaJIT's own rawequal, which its compiler keeps in the trace (vectors meet in `==`).
    lua_getglobal(lua, "rawequal");
    lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_plain_rawequal_key);
    lua_setglobal(lua, "rawequal");
    lua_insert(lua, -2);
    // The helpers take Luau's tostring for concatenation and a getmetatable that sees past
    // __metatable (it stays their upvalue, never a global).
    lua_getglobal(lua, "tostring");
    lua_pushcfunction(lua, [](lua_State* l) {
        if (!lua_getmetatable(l, 1)) lua_pushnil(l);
        return 1;
    });
    lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_plain_getmetatable_key);
    lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_vector_meta_key);
    lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_next_key);
    detail::push_frozen_map(lua);
    lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_table_new_key);
    lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_counted_eq_key);
    lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_counted_call_key);
    lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_pairs_next_key);
    lua_pushcfunction(lua, detail::charge_walks);
    // Long joins of texts are charged by their bytes before they are made.
    lua_pushcfunction(lua, [](lua_State* l) {
        charge(l, Work::bytes(static_cast<std::uint64_t>(lua_tonumber(l, 1))));
        return 0;
    });
    lua_call(lua, 12, 1);
    lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_next_key);
    lua_setglobal(lua, "next");
    lua_insert(lua, -2);
    lua_setglobal(lua, "rawequal");
    lua_insert(lua, -2);
    lua_setglobal(lua, "type");
    lua_insert(lua, -2);
    lua_setglobal(lua, "getfenv");
    if (lua_istable(lua, -1)) {
        // The bit32 functions and LuaJIT operations for bit32 calls written inline.
        lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_bit32_inline_key);
        lua_setfield(lua, -2, "u32");
        // Table keys: equal vectors are one key.
        lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_vector_key_key);
        lua_setfield(lua, -2, "key");
        // Length as Luau measures it: a table's __len first, read-only tables by their
        // contents (LuaJIT's `#` sees the emptied table).
        if (luaL_loadbuffer(lua, k_length, std::char_traits<char>::length(k_length),
                            "=[luau length]") != 0) {
            lua_error(lua);
        }
        detail::push_frozen_map(lua);
        lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_plain_getmetatable_key);
        lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_plain_type_key);
        lua_getglobal(lua, "typeof");
        lua_pushcfunction(lua, [](lua_State* l) {
            if (!lua_getmetatable(l, 1)) lua_pushnil(l);
            return 1;
        });
        lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_counted_call_key);
        lua_call(lua, 6, 1);
        lua_setfield(lua, -2, "len");
        lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_meta_enter_key);
        lua_setfield(lua, -2, "enter");
        lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_meta_leave_key);
        lua_setfield(lua, -2, "leave");
        detail::push_integer_constants(lua);
        lua_setfield(lua, -2, "ints");
        if (luaL_loadbuffer(lua, k_imports, std::char_traits<char>::length(k_imports),
                            "=[luau runtime]") != 0) {
            lua_error(lua);
        }
        detail::push_frozen_map(lua);
        lua_pushcfunction(lua, [](lua_State* l) {
            if (!lua_getmetatable(l, 1)) lua_pushnil(l);
            return 1;
        });
        lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_plain_getfenv_key);
        // The table's own slots, read-only tables included (the global rawget reads contents).
        lua_pushcfunction(lua, [](lua_State* l) {
            luaL_checktype(l, 1, LUA_TTABLE);
            lua_settop(l, 2);
            lua_rawget(l, 1);
            return 1;
        });
        lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_plain_type_key);
        lua_getglobal(lua, "select");
        lua_getglobal(lua, "unpack");
        lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_unsafe_envs_key);
        lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_raw_yield_key);
        lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_body_yield_key);
        lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_globals_key);
        lua_getglobal(lua, "string");
        lua_getfield(lua, -1, "sub");
        lua_remove(lua, -2);
        lua_call(lua, 12, 1);
        lua_setfield(lua, -2, "imports");
    }
    collect_helper_functions(lua, lua_gettop(lua));
    detail::impl_of(lua).helpers_slot = luaL_ref(lua, LUA_REGISTRYINDEX);
}

}  // namespace

void open_libraries(lua_State* lua) {
    open_budget(lua);
    open_library_parts(lua);
    open_prelude(lua);
    name_library_functions(lua);
}

}  // namespace detail
}  // namespace luau
