// The string library where Luau differs: string.split, string.format as Luau formats, string.rep
// with Luau's bound and no separator, and no string.dump (bytecode has no place in a Luau state).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/libraries/text_args.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

int string_split(lua_State* lua) {
    size_t length = 0;
    const char* text = detail::check_text(lua, 1, &length);
    size_t separator_length = 0;
    const char* separator = detail::opt_text(lua, 2, ",", &separator_length);
    lua_newtable(lua);
    int count = 0;
    const char* end = text + length;
    const char* piece = text;
    TextCharge steps(lua, 0);
    if (separator_length == 0) {
        // Every character on its own.
        for (const char* at = text; at < end; ++at) {
            steps.reach(static_cast<std::size_t>(at - text), length);
            lua_pushlstring(lua, at, 1);
            lua_rawseti(lua, -2, ++count);
        }
        return 1;
    }
    // The separators are found by the C library's search, linear in the text past 256 bytes of
    // separator and at most the separator at each position below that: the text is charged
    // once, and once more per 32 bytes of a short separator, before the search (it compared the
    // whole separator at every position).
    charge(lua, Work::bytes(length * (separator_length > 256 ? 1 : 1 + separator_length / 32)));
    while (const void* found = memmem(piece, static_cast<size_t>(end - piece), separator,
                                      separator_length)) {
        const char* at = static_cast<const char*>(found);
        steps.reach(static_cast<std::size_t>(at - text), length);
        lua_pushlstring(lua, piece, static_cast<size_t>(at - piece));
        lua_rawseti(lua, -2, ++count);
        piece = at + separator_length;
    }
    lua_pushlstring(lua, piece, static_cast<size_t>(end - piece));
    lua_rawseti(lua, -2, ++count);
    return 1;
}

// Luau's quoting for %q: only the quote, the backslash and the line break take a backslash;
// a carriage return and a zero byte are spelled out.
void push_quoted(lua_State* lua, int index) {
    size_t length = 0;
    const char* text = lua_tolstring(lua, index, &length);
    luaL_Buffer buffer;
    luaL_buffinit(lua, &buffer);
    luaL_addchar(&buffer, '"');
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c == '"' || c == '\\' || c == '\n') {
            luaL_addchar(&buffer, '\\');
            luaL_addchar(&buffer, c);
        } else if (c == '\r') {
            luaL_addlstring(&buffer, "\\r", 2);
        } else if (c == '\0') {
            luaL_addlstring(&buffer, "\\000", 4);
        } else {
            luaL_addchar(&buffer, c);
        }
    }
    luaL_addchar(&buffer, '"');
    luaL_pushresult(&buffer);
}

// The form of a format item starting at `i` (flags, then a width and a precision of two digits
// at most each), copied into `form` after a '%'; returns where its conversion stands.
size_t scan_form(lua_State* lua, const char* format, size_t length, size_t i, std::string& form) {
    constexpr std::string_view flags = "-+ #0";
    size_t start = i;
    while (i < length && flags.find(format[i]) != std::string_view::npos) ++i;
    if (i - start > flags.size()) luaL_error(lua, "invalid format (repeated flags)");
    auto digit = [&] { return i < length && format[i] >= '0' && format[i] <= '9'; };
    for (int n = 0; n < 2 && digit(); ++n) ++i;
    if (i < length && format[i] == '.') {
        ++i;
        for (int n = 0; n < 2 && digit(); ++n) ++i;
    }
    if (digit()) luaL_error(lua, "invalid format (width or precision too long)");
    form.assign(1, '%');
    form.append(format + start, i - start);
    return i;
}

// One converted item through the C library's formatting (Luau formats its numbers so).
template <class T>
void add_formatted(luaL_Buffer& buffer, const std::string& form, T value) {
    char item[512];
    int count = std::snprintf(item, sizeof item, form.c_str(), value);
    if (count > 0) luaL_addlstring(&buffer, item, std::min<size_t>(count, sizeof item - 1));
}

// string.format as Luau has it: %d %i %c %o %u %x %X %e %E %f %g %G through the C library (ties
// round to even), %s of strings and numbers only, %q quoted as Luau quotes, %* any value in
// Luau's text; every item takes its argument (missing ones are numbered) before its form is read.
int string_format(lua_State* lua) {
    size_t length = 0;
    const char* format = detail::check_text(lua, 1, &length);
    int top = lua_gettop(lua);
    // The work is charged before it is done: the format's bytes here, each text as it goes in
    // (a `%s`, a `%q`, a `%*`).
    charge(lua, Work::bytes(length));
    luaL_Buffer buffer;
    luaL_buffinit(lua, &buffer);
    std::string form;
    int arg = 1;
    // The format text ends in a zero byte, which an item at its very end reads as its conversion.
    for (size_t i = 0; i < length;) {
        if (format[i] != '%') {
            luaL_addchar(&buffer, format[i++]);
            continue;
        }
        ++i;
        if (i < length && format[i] == '%') {
            luaL_addchar(&buffer, format[i++]);
            continue;
        }
        if (++arg > top) luaL_error(lua, "missing argument #%d", arg);
        if (i < length && format[i] == '*') {
            ++i;
            detail::push_tostring(lua, arg);
            charge(lua, Work::bytes(lua_objlen(lua, -1)));
            luaL_addvalue(&buffer);
            continue;
        }
        i = scan_form(lua, format, length, i, form);
        char conversion = i < length ? format[i] : '\0';
        ++i;
        switch (conversion) {
            case 'c':
                add_formatted(buffer, form + 'c',
                              static_cast<int>(detail::check_luau_int(lua, arg)));
                break;
            case 'd':
            case 'i': {
                std::int64_t integer = 0;
                long long value = detail::to_integer(lua, arg, integer)
                                      ? integer
                                      : detail::luau_int64(luaL_checknumber(lua, arg));
                add_formatted(buffer, form + "ll" + conversion, value);
                break;
            }
            case 'o':
            case 'u':
            case 'x':
            case 'X': {
                // Integers as their bit pattern; numbers truncated, negative ones through the
                // signed conversion.
                std::int64_t integer = 0;
                unsigned long long bits = 0;
                if (detail::to_integer(lua, arg, integer)) {
                    bits = static_cast<unsigned long long>(integer);
                } else {
                    double value = luaL_checknumber(lua, arg);
                    bits = value < 0 ? static_cast<unsigned long long>(detail::luau_int64(value))
                           : value >= 18446744073709551616.0 || value != value
                               ? 0x8000000000000000ULL
                               : static_cast<unsigned long long>(value);
                }
                add_formatted(buffer, form + "ll" + conversion, bits);
                break;
            }
            case 'e':
            case 'E':
            case 'f':
            case 'g':
            case 'G':
                add_formatted(buffer, form + conversion, luaL_checknumber(lua, arg));
                break;
            case 'q':
                if (lua_type(lua, arg) == LUA_TNUMBER) {
                    detail::push_tostring(lua, arg);
                    lua_replace(lua, arg);
                }
                // Quoting walks the text and makes it again, up to twice as long.
                detail::check_text(lua, arg);
                charge(lua, Work::bytes(3 * lua_objlen(lua, arg)));
                push_quoted(lua, arg);
                luaL_addvalue(&buffer);
                break;
            case 's': {
                if (lua_type(lua, arg) == LUA_TNUMBER) {
                    detail::push_tostring(lua, arg);
                    lua_replace(lua, arg);
                }
                size_t text_length = 0;
                const char* text = detail::check_text(lua, arg, &text_length);
                charge(lua, Work::bytes(text_length));
                // Without a form, or too long for one without a precision, the text goes in
                // whole.
                if (form.size() == 1 ||
                    (form.find('.') == std::string::npos && text_length >= 100)) {
                    lua_pushvalue(lua, arg);
                    luaL_addvalue(&buffer);
                } else {
                    add_formatted(buffer, form + 's', text);
                }
                break;
            }
            case '*':
                luaL_error(lua, "'%%*' does not take a form");
                break;
            default:
                luaL_error(lua, "invalid option '%%%c' to 'format'", conversion);
        }
    }
    luaL_pushresult(&buffer);
    return 1;
}

// Results longer than this are made piece by piece, spending the budget as they grow.
constexpr std::size_t k_native_rep = 1 << 20;

// string.rep(s, n) as Luau has it: no separator, nothing for a count below one, and at most
// 2^30 bytes, checked before any byte is made.
int string_rep(lua_State* lua) {
    size_t length = 0;
    const char* text = detail::check_text(lua, 1, &length);
    std::int32_t count = detail::check_luau_int(lua, 2);
    if (count <= 0 || length == 0) {
        lua_pushliteral(lua, "");
        return 1;
    }
    constexpr std::size_t max_size = std::size_t{1} << 30;
    if (length > max_size / static_cast<std::size_t>(count))
        luaL_error(lua, "resulting string too large");
    std::size_t size = length * static_cast<std::size_t>(count);
    // A short result is charged whole before it is made; a long one as it grows.
    if (size <= k_native_rep) charge(lua, Work::bytes(size));
    auto* out = static_cast<char*>(lua_newuserdata(lua, size));
    // Doubling copies: each pass copies what the result holds so far.
    std::memcpy(out, text, length);
    std::size_t made = length;
    StepCharge steps(lua, 4096);
    while (made < size) {
        std::size_t step = std::min(made, size - made);
        std::memcpy(out + made, out, step);
        made += step;
        if (size > k_native_rep) steps.step(static_cast<std::uint32_t>(step));
    }
    lua_pushlstring(lua, out, size);
    return 1;
}

// string.upper, string.lower and string.reverse over the bytes of their text (ASCII letters
// change case, every other byte stays), spending the budget block by block as they go.
template <typename Make>
int remake_bytes(lua_State* lua, Make make) {
    size_t length = 0;
    const char* text = detail::check_text(lua, 1, &length);
    auto* out = static_cast<char*>(lua_newuserdata(lua, std::max<std::size_t>(length, 1)));
    TextCharge steps(lua, 0);
    for (std::size_t at = 0; at < length; at += TextCharge::k_block) {
        steps.reach(at, length);
        make(text, length, out, at, std::min(length, at + TextCharge::k_block));
    }
    lua_pushlstring(lua, out, length);
    return 1;
}

// string.len: LuaJIT's own is a Lua function of its own (the debug library cannot tell it from
// a script's); strings take `#` in Lua, other values the native, numbers by their Luau text.
int string_len(lua_State* lua) {
    if (lua_type(lua, 1) == LUA_TNUMBER) {
        detail::push_tostring(lua, 1);
        lua_replace(lua, 1);
    }
    size_t length = 0;
    detail::check_text(lua, 1, &length);
    lua_pushnumber(lua, static_cast<lua_Number>(length));
    return 1;
}

constexpr std::string_view k_len = R"lua(
local native, type = ...
return function(...)
  local s = ...
  if type(s) == "string" then return #s end
  return native(...)
end
)lua";

int string_upper(lua_State* lua) {
    return remake_bytes(lua, [](const char* in, std::size_t, char* out, std::size_t from,
                                std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            out[i] = in[i] >= 'a' && in[i] <= 'z' ? static_cast<char>(in[i] - 'a' + 'A') : in[i];
        }
    });
}

int string_lower(lua_State* lua) {
    return remake_bytes(lua, [](const char* in, std::size_t, char* out, std::size_t from,
                                std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            out[i] = in[i] >= 'A' && in[i] <= 'Z' ? static_cast<char>(in[i] - 'A' + 'a') : in[i];
        }
    });
}

int string_reverse(lua_State* lua) {
    return remake_bytes(lua, [](const char* in, std::size_t length, char* out, std::size_t from,
                                std::size_t to) {
        for (std::size_t i = from; i < to; ++i) out[i] = in[length - 1 - i];
    });
}

// The budget cost of a slice of a text of `n` bytes from `i` to `j` (either may count from the
// end, as string.byte reads them; numbers in text read as numbers) at `weight` per byte of the
// slice. Values that are no numbers charge nothing: the library function refuses them next.
int charge_slice(lua_State* lua) {
    double n = lua_tonumber(lua, 1);
    if (!lua_isnumber(lua, 2) || !lua_isnumber(lua, 3)) return 0;
    double i = lua_tonumber(lua, 2);
    double j = lua_tonumber(lua, 3);
    if (std::isnan(i) || std::isnan(j)) {
        i = 1;
        j = n;
    }
    if (i < 0) i = n + i + 1;
    if (j < 0) j = n + j + 1;
    double bytes = std::min(j, n) - std::max(i, 1.0) + 1;
    if (bytes > 0)
        charge(lua, Work::bytes(static_cast<std::uint64_t>(bytes * lua_tonumber(lua, 4))));
    return 0;
}

// A number's Luau text, for the Lua paths below (LuaJIT's own functions take its 14-digit text).
int luau_text_of(lua_State* lua) {
    lua_settop(lua, 1);
    detail::number_as_text(lua, 1);
    return 1;
}

// string.sub and string.byte stay LuaJIT's own, which its compiler keeps in traces, and charge
// the budget only for long slices: string.sub after the slice is made (its length is known to
// the compiler), string.byte before, from its bounds as it reads them (anything odd, no number
// or nan, goes to the charge, which reads them whole). A call with no argument at all is refused
// as missing one.
constexpr std::string_view k_sub = R"lua(
local c_sub, charge, type, as_text = ...
local select, error = select, error
return function(...)
  local s, i, j = ...
  if type(s) == "number" then s = as_text(s) end
  if s == nil and select("#", ...) == 0 then error("missing argument #1 to 'sub' (string expected)", 2) end
  local slice = c_sub(s, i, j)
  if #slice > 256 then charge(#slice, 1, -1, 1) end
  return slice
end
)lua";

constexpr std::string_view k_byte = R"lua(
local c_byte, charge, type, as_text = ...
local select, error = select, error
return function(...)
  local s, i, j = ...
  if type(s) == "number" then s = as_text(s) end
  if s == nil and select("#", ...) == 0 then error("missing argument #1 to 'byte' (string expected)", 2) end
  if j ~= nil and type(s) == "string" and #s > 16 then
    local n = #s
    if type(i) == "number" and type(j) == "number" then
      local a = i < 0 and n + i + 1 or i
      local b = j < 0 and n + j + 1 or j
      if not (b - a <= 16) then charge(n, i, j, 32) end
    else
      charge(n, i or 1, j, 32)
    end
  end
  return c_byte(s, i, j)
end
)lua";

}  // namespace

namespace detail {

void open_string(lua_State* lua) {
    lua_getglobal(lua, "string");
    int string = lua_gettop(lua);
    set_function(lua, string, "split", string_split);
    set_function(lua, string, "format", string_format);
    set_function(lua, string, "rep", string_rep);
    set_function(lua, string, "upper", string_upper);
    set_function(lua, string, "lower", string_lower);
    set_function(lua, string, "reverse", string_reverse);
    for (auto [name, source] : {std::pair{"sub", k_sub}, std::pair{"byte", k_byte}}) {
        lua_pushcfunction(lua, charge_slice);
        lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_type_key);
        lua_pushcfunction(lua, luau_text_of);
        wrap_in_lua(lua, string, name, source, "=[luau string]", 3);
    }
    set_function(lua, string, "len", string_len);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_type_key);
    wrap_in_lua(lua, string, "len", k_len, "=[luau string]", 1);
    lua_pushnil(lua);
    lua_setfield(lua, string, "dump");
    lua_pop(lua, 1);
}

}  // namespace detail
}  // namespace luau
