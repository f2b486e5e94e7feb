// The base library where Luau differs from LuaJIT: tostring and print with Luau's number text,
// typeof, type for buffers, loadstring of Luau source, and the raw readers that must see the
// contents of read-only tables.

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/number_format.h"
#include "lib/luau/runtime/libraries/slot_charges.h"
#include "lib/luau/runtime/libraries/text_args.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace detail {

void push_tostring(lua_State* lua, int index) {
    index = abs_index(lua, index);
    if (luaL_getmetafield(lua, index, "__tostring")) {
        enter_native_call(lua);
        lua_pushvalue(lua, index);
        lua_call(lua, 1, 1);
        leave_native_call(lua);
        // The callback may call nothing, and so check nothing itself.
        charge(lua, Work::checks(1));
        // A number is taken as its text, as Luau reads the result as a string.
        if (lua_type(lua, -1) == LUA_TNUMBER) {
            std::string text = format_number(lua_tonumber(lua, -1));
            lua_pop(lua, 1);
            lua_pushlstring(lua, text.data(), text.size());
        } else if (!lua_isstring(lua, -1)) {
            luaL_error(lua, "'__tostring' must return a string");
        }
        return;
    }
    switch (lua_type(lua, index)) {
        case LUA_TNUMBER: {
            std::string text = format_number(lua_tonumber(lua, index));
            lua_pushlstring(lua, text.data(), text.size());
            return;
        }
        case LUA_TSTRING:
            lua_pushvalue(lua, index);
            return;
        case LUA_TNIL:
            lua_pushliteral(lua, "nil");
            return;
        case LUA_TBOOLEAN:
            lua_pushstring(lua, lua_toboolean(lua, index) ? "true" : "false");
            return;
        default: {
            std::string name = type_name(lua, index);
            char text[96];
            std::snprintf(text, sizeof text, "%s: 0x%016" PRIxPTR, name.c_str(),
                          reinterpret_cast<std::uintptr_t>(lua_topointer(lua, index)));
            lua_pushstring(lua, text);
        }
    }
}

}  // namespace detail

namespace {

// The metatables of proxies made by newproxy(true) carry a guard as their own metatable: Luau
// never runs __gc, so a __gc stored there is kept aside, where the collector does not look.
constexpr const char* k_proxy_guard_key = "luau.proxyguard";
constexpr const char* k_proxy_gc_key = "luau.proxygc";  // metatable -> its __gc (weak keys)

bool is_gc_key(lua_State* lua, int index) {
    size_t length = 0;
    const char* key = lua_type(lua, index) == LUA_TSTRING ? lua_tolstring(lua, index, &length) : "";
    return std::string_view(key, length) == "__gc";
}

bool is_guarded(lua_State* lua, int index) {
    if (!lua_getmetatable(lua, index)) return false;
    lua_getfield(lua, LUA_REGISTRYINDEX, k_proxy_guard_key);
    bool guarded = lua_rawequal(lua, -1, -2) != 0;
    lua_pop(lua, 2);
    return guarded;
}

int guard_index(lua_State* lua) {
    if (!is_gc_key(lua, 2)) return 0;
    lua_getfield(lua, LUA_REGISTRYINDEX, k_proxy_gc_key);
    lua_pushvalue(lua, 1);
    lua_rawget(lua, -2);
    return 1;
}

int guard_newindex(lua_State* lua) {
    lua_settop(lua, 3);
    if (is_gc_key(lua, 2)) {
        lua_getfield(lua, LUA_REGISTRYINDEX, k_proxy_gc_key);
        lua_pushvalue(lua, 1);
        lua_pushvalue(lua, 3);
        lua_rawset(lua, -3);
        return 0;
    }
    lua_rawset(lua, 1);
    return 0;
}

int base_tostring(lua_State* lua) {
    luaL_checkany(lua, 1);
    detail::push_tostring(lua, 1);
    return 1;
}

int number_text(lua_State* lua) {
    std::string text = format_number(luaL_checknumber(lua, 1));
    lua_pushlstring(lua, text.data(), text.size());
    return 1;
}

// tostring of numbers in Lua, which the compiler turns into LuaJIT's own number text where that
// is Luau's: from 1e-4 up to 1e14, whole numbers and numbers whose 14 digits read back as the
// same number print alike in both (no exponent; at most one 14-digit decimal lies that close).
// Multiples of 2^-10 below 10^4 need no reading back: their exact decimals have at most 14
// digits (m / 2^10 = m * 5^10 / 10^10), which 14 digits print as they are and no shorter
// decimal reaches.
// It meets a spent budget as a call of emitted code does (see join_budget_counter).
constexpr std::string_view k_tostring = R"lua(
local c_tostring, number_text, floor, tonumber, type, budget = ...
local __luau_c = 0
local function text(v)
  local a = v < 0 and -v or v
  if a < 1e14 and a >= 1e-4 then
    local s = v .. ""
    if v == floor(v) then return s end
    local w = v * 1024
    if (w == floor(w) and a < 1e4) or tonumber(s) == v then return s end
  elseif v == 0 then
    return v .. ""
  end
  return number_text(v)
end
return function(...)
  if __luau_c < 0 then __luau_c = budget() end
  local v = ...
  if type(v) == "number" then return text(v) end
  return c_tostring(...)
end
)lua";

// The failing half of assert (the Lua half passes true values through at no cost): the message
// must be a string or a number, and the error takes the caller's position.
int assert_failed(lua_State* lua) {
    luaL_checkany(lua, 1);
    const char* message = luaL_optstring(lua, 2, "assertion failed!");
    return luaL_error(lua, "%s", message);
}

constexpr std::string_view k_assert = R"lua(
local _, failed = ...
return function(...)
  if ... then return ... end
  return failed(...)
end
)lua";

// A string as Luau reads a number (the C library's reading, up to the first zero byte, hexadecimal
// whole numbers too, spaces after): true with `result` set, or false.
bool read_number(const char* text, double& result) {
    char* end = nullptr;
    result = std::strtod(text, &end);
    if (end == text) return false;
    if (*end == 'x' || *end == 'X') result = static_cast<double>(std::strtoul(text, &end, 16));
    while (std::isspace(static_cast<unsigned char>(*end))) ++end;
    return *end == '\0';
}

// tonumber as Luau has it; numbers without a base take the Lua half's path. A text is read
// through to its end (spaces before and after included), charged by its bytes before.
int base_tonumber(lua_State* lua) {
    int base = lua_isnoneornil(lua, 2) ? 10 : detail::check_luau_int(lua, 2);
    if (base == 10) {
        if (lua_type(lua, 1) == LUA_TNUMBER) {
            lua_pushvalue(lua, 1);
            return 1;
        }
        double value = 0;
        if (lua_type(lua, 1) == LUA_TSTRING) {
            charge(lua, Work::bytes(lua_objlen(lua, 1)));
            if (read_number(lua_tostring(lua, 1), value)) {
                lua_pushnumber(lua, value);
                return 1;
            }
        }
        luaL_checkany(lua, 1);
    } else {
        size_t length = 0;
        const char* text = detail::check_text(lua, 1, &length);
        luaL_argcheck(lua, 2 <= base && base <= 36, 2, "base out of range");
        charge(lua, Work::bytes(length));
        char* end = nullptr;
        unsigned long long value = std::strtoull(text, &end, base);
        if (end != text) {
            while (std::isspace(static_cast<unsigned char>(*end))) ++end;
            if (*end == '\0') {
                lua_pushnumber(lua, static_cast<double>(value));
                return 1;
            }
        }
    }
    lua_pushnil(lua);
    return 1;
}

constexpr std::string_view k_tonumber = R"lua(
local _, convert = ...
local type = type
return function(...)
  local v, base = ...
  if base == nil and type(v) == "number" then return v end
  return convert(...)
end
)lua";

// Luau's command line offers a full collection and the count of kilobytes held, nothing else.
int base_collectgarbage(lua_State* lua) {
    std::string_view option = luaL_optstring(lua, 1, "collect");
    if (option == "collect") {
        // A full collection walks the whole heap: charged by its size before it runs.
        charge(lua, Work::bytes(static_cast<std::uint64_t>(lua_gc(lua, LUA_GCCOUNT, 0)) * 1024));
        lua_gc(lua, LUA_GCCOLLECT, 0);
        return 0;
    }
    if (option == "count") {
        lua_pushnumber(lua, lua_gc(lua, LUA_GCCOUNT, 0));
        return 1;
    }
    return luaL_error(lua, "collectgarbage must be called with 'count' or 'collect'");
}

int base_print(lua_State* lua) {
    int count = lua_gettop(lua);
    std::string line;
    for (int i = 1; i <= count; ++i) {
        detail::push_tostring(lua, i);
        size_t length = 0;
        const char* text = lua_tolstring(lua, -1, &length);
        // Each text is charged before it is copied into the line.
        charge(lua, Work::bytes(length + (i > 1 ? 1 : 0)));
        if (i > 1) line += '\t';
        line.append(text, length);
        lua_pop(lua, 1);
    }
    auto& impl = detail::impl_of(lua);
    if (impl.print) impl.print(line);
    return 0;
}

int base_typeof(lua_State* lua) {
    luaL_checkany(lua, 1);
    std::string name = type_name(lua, 1);
    lua_pushlstring(lua, name.data(), name.size());
    return 1;
}

int base_type(lua_State* lua) {
    luaL_checkany(lua, 1);
    if (detail::userdata_header(lua, 1, detail::k_buffer_type) != nullptr) {
        lua_pushliteral(lua, "buffer");
    } else if (lua_type(lua, 1) == detail::k_vector_type) {
        lua_pushliteral(lua, "vector");
    } else if (std::int64_t value = 0; detail::to_integer(lua, 1, value)) {
        lua_pushliteral(lua, "integer");
    } else {
        lua_pushstring(lua, luaL_typename(lua, 1));
    }
    return 1;
}

// next, rawget and friends read the contents table of a read-only table. next is charged for
// the empty slots it steps over before it walks them.
int base_next(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    lua_settop(lua, 2);
    detail::vector_key(lua, 2, false);
    push_table_contents(lua, 1);
    lua_replace(lua, 1);
    detail::charge_next(lua, 1, 2);
    if (lua_next(lua, 1)) return 2;
    lua_pushnil(lua);
    return 1;
}

// The next that pairs hands out: the same walk, a function of its own (as in Luau, it is not the
// global next). Loops over it run as LuaJIT's own next, charged by the table's slots at the
// start (the front end's iteration helper).
int pairs_next(lua_State* lua) {
    // A function no library name reaches: its argument errors name none, as Luau's.
    if (lua_type(lua, 1) != LUA_TTABLE) {
        if (lua_type(lua, 1) == LUA_TNONE) luaL_error(lua, "missing argument #1 (table expected)");
        std::string got = type_name(lua, 1);
        luaL_error(lua, "invalid argument #1 (table expected, got %s)", got.c_str());
    }
    return base_next(lua);
}

int base_pairs(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    lua_pushcfunction(lua, pairs_next);
    lua_pushvalue(lua, 1);
    lua_pushnil(lua);
    return 3;
}

int ipairs_step(lua_State* lua) {
    lua_Integer i = detail::check_int(lua, 2) + 1;
    push_table_contents(lua, 1);
    lua_rawgeti(lua, -1, static_cast<int>(i));
    if (lua_isnil(lua, -1)) return 0;
    lua_pushinteger(lua, i);
    lua_insert(lua, -2);
    return 2;
}

int base_ipairs(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    if (!is_frozen(lua, 1)) {
        lua_pushvalue(lua, lua_upvalueindex(1));
        lua_pushvalue(lua, 1);
        lua_call(lua, 1, 3);
        return 3;
    }
    lua_pushcfunction(lua, ipairs_step);
    lua_pushvalue(lua, 1);
    lua_pushinteger(lua, 0);
    return 3;
}

int base_rawget(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    luaL_checkany(lua, 2);
    push_table_contents(lua, 1);
    lua_pushvalue(lua, 2);
    detail::vector_key(lua, -1, false);
    lua_rawget(lua, -2);
    return 1;
}

int base_rawequal(lua_State* lua) {
    luaL_checkany(lua, 1);
    luaL_checkany(lua, 2);
    lua_pushboolean(lua, detail::raw_equal(lua, 1, 2));
    return 1;
}

int base_rawset(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    luaL_checkany(lua, 2);
    luaL_checkany(lua, 3);
    if (is_frozen(lua, 1)) raise_readonly_error(lua);
    lua_settop(lua, 3);
    detail::vector_key(lua, 2, true);
    if (is_gc_key(lua, 2) && is_guarded(lua, 1)) {
        guard_newindex(lua);
        lua_settop(lua, 1);
        return 1;
    }
    lua_rawset(lua, 1);
    lua_settop(lua, 1);
    return 1;
}

int base_rawlen(lua_State* lua) {
    int type = lua_type(lua, 1);
    luaL_argcheck(lua, type == LUA_TTABLE || type == LUA_TSTRING, 1, "table or string expected");
    push_table_contents(lua, 1);
    lua_pushinteger(lua, static_cast<lua_Integer>(lua_objlen(lua, -1)));
    return 1;
}

int base_getmetatable(lua_State* lua) {
    luaL_checkany(lua, 1);
    // The basic types' metatables only word errors; in Luau those types have none.
    switch (lua_type(lua, 1)) {
        case LUA_TNIL:
        case LUA_TBOOLEAN:
        case LUA_TNUMBER:
        case LUA_TFUNCTION:
        case LUA_TTHREAD:
            lua_pushnil(lua);
            return 1;
        case detail::k_vector_type:
            lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_vector_shown_meta_key);
            return 1;
        default:
            break;
    }
    if (std::int64_t value = 0; detail::to_integer(lua, 1, value)) {
        lua_pushnil(lua);  // integers are a basic type: no metatable to see
        return 1;
    }
    if (lua_istable(lua, 1) && is_frozen(lua, 1)) {
        push_table_contents(lua, 1);
        if (!lua_getmetatable(lua, -1)) {
            lua_pushnil(lua);
            return 1;
        }
        lua_getfield(lua, -1, "__metatable");
        if (!lua_isnil(lua, -1)) return 1;
        lua_pop(lua, 1);
        return 1;
    }
    if (lua_istable(lua, 1) && is_guarded(lua, 1)) {
        lua_pushnil(lua);
        return 1;
    }
    lua_pushvalue(lua, lua_upvalueindex(1));
    lua_pushvalue(lua, 1);
    lua_call(lua, 1, 1);
    return 1;
}

// Raises Luau's error for an argument that must be nil or a table.
void expect_nil_or_table(lua_State* lua, int arg, const char* function) {
    int type = lua_type(lua, arg);
    if (type == LUA_TNIL || type == LUA_TTABLE) return;
    if (type == LUA_TNONE)
        luaL_error(lua, "missing argument #%d to '%s' (nil or table expected)", arg, function);
    std::string got = type_name(lua, arg);
    luaL_error(lua, "invalid argument #%d to '%s' (nil or table expected, got %s)", arg, function,
               got.c_str());
}

int base_setmetatable(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    expect_nil_or_table(lua, 2, "setmetatable");
    if (is_guarded(lua, 1) || luaL_getmetafield(lua, 1, "__metatable"))
        luaL_error(lua, "cannot change a protected metatable");
    if (is_frozen(lua, 1)) raise_readonly_error(lua);
    lua_settop(lua, 2);
    lua_setmetatable(lua, 1);
    return 1;
}

// pairs and ipairs of a table without a metatable (so never a read-only one): what the natives
// give for it, pairs' next and LuaJIT's own ipairs, made in Lua that its compiler keeps in the
// trace; every other call goes to the native.
constexpr std::string_view k_pairs = R"lua(
local native, pairs_next, plain_getmetatable, type = ...
return function(...)
  local t = ...
  if type(t) == "table" and plain_getmetatable(t) == nil then return pairs_next, t, nil end
  return native(...)
end
)lua";

constexpr std::string_view k_ipairs = R"lua(
local native, plain_ipairs, plain_getmetatable, type = ...
return function(...)
  local t = ...
  if type(t) == "table" and plain_getmetatable(t) == nil then return plain_ipairs(t) end
  return native(...)
end
)lua";

// setmetatable of a table that has no metatable yet (so neither read-only, guarded nor
// protected, which all carry one) to a table or nil: LuaJIT's own, which its compiler keeps in
// the trace; every other call goes to the native, for its checks and error texts.
constexpr std::string_view k_setmetatable = R"lua(
local native, plain_setmetatable, plain_getmetatable, type, select = ...
return function(...)
  local t, mt = ...
  if type(t) == "table" and plain_getmetatable(t) == nil and (mt == nil or type(mt) == "table")
      and select("#", ...) >= 2 then
    return plain_setmetatable(t, mt)
  end
  return native(...)
end
)lua";

int base_unpack(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    push_table_contents(lua, 1);
    lua_replace(lua, 1);
    // Positions are 32-bit integers as Luau reads them.
    int first = lua_isnoneornil(lua, 2) ? 1 : detail::check_luau_int(lua, 2);
    int last = lua_isnoneornil(lua, 3) ? static_cast<int>(lua_objlen(lua, 1))
                                       : detail::check_luau_int(lua, 3);
    if (first > last) return 0;
    long long count = static_cast<long long>(last) - first + 1;
    // The values must leave room for the call that takes them: a stack too full for both
    // refuses here, as Luau's does (LuaJIT's own check would raise a stack overflow).
    constexpr long long room_for_a_call = 200;
    if (count >= 8000 || detail::stack_slots_used(lua) + count + room_for_a_call > LUAI_MAXSTACK ||
        !lua_checkstack(lua, static_cast<int>(count))) {
        luaL_error(lua, "too many results to unpack");
    }
    StepCharge steps(lua);
    for (long long i = 0; i < count; ++i) {
        steps.step();
        lua_rawgeti(lua, 1, static_cast<int>(first + i));
    }
    return static_cast<int>(count);
}

// loadstring compiles Luau (never Lua text or bytecode) into a chunk of the caller's globals.
// The chunk is named as given, by default after its source.
int base_loadstring(lua_State* lua) {
    size_t length = 0;
    const char* source = detail::check_text(lua, 1, &length);
    size_t name_length = length;
    const char* given = detail::opt_text(lua, 2, source, &name_length);
    std::string name(given, name_length);
    // Compiling walks the source several times: charged by its bytes before it starts.
    charge(lua, Work::bytes(length));
    RunResult<std::string> text =
        detail::compile_luau(std::string_view(source, length), detail::chunk_id(name));
    if (!text) {
        lua_pushnil(lua);
        lua_pushstring(lua, text.error().message.c_str());
        return 2;
    }
    if (detail::push_chunk(lua, *text, name.c_str(), 0) != 0) {
        lua_pushnil(lua);
        lua_insert(lua, -2);
        return 2;
    }
    return 1;
}

// newproxy as LuaJIT makes it, remembered so that typeof gives "userdata" for it.
int base_newproxy(lua_State* lua) {
    int type = lua_type(lua, 1);
    if (type != LUA_TNONE && type != LUA_TNIL && type != LUA_TBOOLEAN) {
        std::string got = type_name(lua, 1);
        luaL_error(lua, "invalid argument #1 to 'newproxy' (nil or boolean expected, got %s)",
                   got.c_str());
    }
    lua_settop(lua, 1);
    lua_pushvalue(lua, lua_upvalueindex(1));
    lua_insert(lua, 1);
    lua_call(lua, 1, 1);
    lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_proxies_key);
    lua_pushvalue(lua, -2);
    lua_pushboolean(lua, 1);
    lua_rawset(lua, -3);
    lua_pop(lua, 1);
    if (lua_getmetatable(lua, -1)) {
        if (!lua_getmetatable(lua, -1)) {
            lua_getfield(lua, LUA_REGISTRYINDEX, k_proxy_guard_key);
            lua_setmetatable(lua, -2);
        } else {
            lua_pop(lua, 1);
        }
        lua_pop(lua, 1);
    }
    return 1;
}

void open_proxy_guard(lua_State* lua) {
    lua_newtable(lua);
    detail::set_function(lua, -1, "__index", guard_index);
    detail::set_function(lua, -1, "__newindex", guard_newindex);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_proxy_guard_key);
    lua_newtable(lua);
    lua_newtable(lua);
    lua_pushliteral(lua, "k");
    lua_setfield(lua, -2, "__mode");
    lua_setmetatable(lua, -2);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_proxy_gc_key);
}

}  // namespace

namespace detail {

void open_base(lua_State* lua) {
    lua_getglobal(lua, "getmetatable");
    lua_setfield(lua, LUA_REGISTRYINDEX, k_plain_getmetatable_key);
    lua_getglobal(lua, "type");
    lua_setfield(lua, LUA_REGISTRYINDEX, k_plain_type_key);
    for (const char* removed : {"load", "loadfile", "dofile"}) {
        lua_pushnil(lua);
        lua_setglobal(lua, removed);
    }
    lua_pushvalue(lua, LUA_GLOBALSINDEX);
    int globals = lua_gettop(lua);
    lua_pushliteral(lua, "Luau");
    lua_setfield(lua, globals, "_VERSION");
    set_function(lua, globals, "tostring", base_tostring);
    lua_pushcfunction(lua, number_text);
    lua_getglobal(lua, "math");
    lua_getfield(lua, -1, "floor");
    lua_remove(lua, -2);
    lua_getglobal(lua, "tonumber");
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_type_key);
    push_budget_function(lua);
    wrap_in_lua(lua, globals, "tostring", k_tostring, "=[luau base]", 5);
    lua_getfield(lua, globals, "tostring");
    join_budget_counter(lua, -1);
    lua_pop(lua, 1);
    set_function(lua, globals, "print", base_print);
    set_function(lua, globals, "collectgarbage", base_collectgarbage);
    lua_pushcfunction(lua, base_tonumber);
    name_function(lua, -1, "tonumber");
    wrap_in_lua(lua, globals, "tonumber", k_tonumber, "=[luau base]", 1);
    lua_pushcfunction(lua, assert_failed);
    name_function(lua, -1, "assert");
    wrap_in_lua(lua, globals, "assert", k_assert, "=[luau base]", 1);
    set_function(lua, globals, "typeof", base_typeof);
    set_function(lua, globals, "type", base_type);
    set_function(lua, globals, "rawget", base_rawget);
    set_function(lua, globals, "rawset", base_rawset);
    set_function(lua, globals, "rawlen", base_rawlen);
    lua_getglobal(lua, "rawequal");
    lua_setfield(lua, LUA_REGISTRYINDEX, k_plain_rawequal_key);
    set_function(lua, globals, "rawequal", base_rawequal);
    set_function(lua, globals, "unpack", base_unpack);
    set_function(lua, globals, "loadstring", base_loadstring);
    lua_getglobal(lua, "ipairs");
    int plain_ipairs = lua_gettop(lua);
    // Its iterator goes by no name, as Luau's: named before ipairs is, whose upvalue it is.
    lua_pushvalue(lua, plain_ipairs);
    lua_newtable(lua);
    lua_call(lua, 1, 1);
    name_function(lua, -1, "");
    lua_setfield(lua, LUA_REGISTRYINDEX, k_ipairs_step_key);
    wrap_function(lua, globals, "ipairs", base_ipairs);
    lua_pushvalue(lua, plain_ipairs);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_getmetatable_key);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_type_key);
    wrap_in_lua(lua, globals, "ipairs", k_ipairs, "=[luau base]", 3);
    lua_pop(lua, 1);
    lua_newtable(lua);
    lua_newtable(lua);
    lua_pushliteral(lua, "k");
    lua_setfield(lua, -2, "__mode");
    lua_setmetatable(lua, -2);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_proxies_key);
    open_proxy_guard(lua);
    wrap_function(lua, globals, "newproxy", base_newproxy);
    wrap_function(lua, globals, "getmetatable", base_getmetatable);
    lua_getglobal(lua, "setmetatable");
    set_function(lua, globals, "setmetatable", base_setmetatable);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_getmetatable_key);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_type_key);
    lua_getglobal(lua, "select");
    wrap_in_lua(lua, globals, "setmetatable", k_setmetatable, "=[luau base]", 4);
    lua_getglobal(lua, "next");
    lua_setfield(lua, LUA_REGISTRYINDEX, k_plain_next_key);
    lua_pushcfunction(lua, base_next);
    lua_pushvalue(lua, -1);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_next_key);
    lua_setglobal(lua, "next");
    lua_pushcfunction(lua, pairs_next);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_pairs_next_key);
    lua_pushcfunction(lua, base_pairs);
    lua_setglobal(lua, "pairs");
    lua_getfield(lua, LUA_REGISTRYINDEX, k_pairs_next_key);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_getmetatable_key);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_type_key);
    wrap_in_lua(lua, globals, "pairs", k_pairs, "=[luau base]", 3);
    lua_pop(lua, 1);
}

}  // namespace detail
}  // namespace luau
