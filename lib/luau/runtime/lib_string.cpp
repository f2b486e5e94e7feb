// The string library where Luau differs: string.split, string.format's %s with Luau's text of
// values, and no string.dump (bytecode has no place in a Luau state).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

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

// Skips the form of a format item starting at `i` (flags, a width and a precision of two digits
// at most each) and returns where its conversion stands.
size_t skip_form(lua_State* lua, const char* format, size_t length, size_t i) {
    constexpr std::string_view flags = "-+ #0";
    size_t start = i;
    while (i < length && flags.find(format[i]) != std::string_view::npos) ++i;
    if (i - start > flags.size()) luaL_error(lua, "invalid format (repeated flags)");
    auto digits = [&] {
        for (int n = 0; n < 2 && i < length && format[i] >= '0' && format[i] <= '9'; ++n) ++i;
    };
    digits();
    if (i < length && format[i] == '.') {
        ++i;
        digits();
    }
    if (i < length && format[i] >= '0' && format[i] <= '9')
        luaL_error(lua, "invalid format (width or precision too long)");
    return i;
}

// LuaJIT's format after Luau's own items are settled: every %s argument that is no string and
// every %* argument turned into Luau's text, %q quoted as Luau quotes, and a missing argument
// named as Luau names it.
int string_format(lua_State* lua) {
    size_t length = 0;
    const char* format = luaL_checklstring(lua, 1, &length);
    int top = lua_gettop(lua);
    std::string rewritten;
    rewritten.reserve(length);
    int arg = 1;
    for (size_t i = 0; i < length; ++i) {
        rewritten.push_back(format[i]);
        if (format[i] != '%') continue;
        ++i;
        if (i >= length) break;
        if (format[i] == '%') {
            rewritten.push_back('%');
            continue;
        }
        size_t item = i;
        i = skip_form(lua, format, length, i);
        if (i >= length) luaL_error(lua, "invalid option '%%' to 'format'");
        bool plain = i == item;
        if (format[i] == '*' && !plain) luaL_error(lua, "'%%*' does not take a form");
        if (std::strchr("cdiouxXeEfgGaAqs*", format[i]) == nullptr)
            luaL_error(lua, "invalid option '%%%c' to 'format'", format[i]);
        if (++arg > top) luaL_error(lua, "missing argument #%d", arg);
        char conversion = format[i];
        if (conversion == '*' || (conversion == 's' && lua_type(lua, arg) != LUA_TSTRING)) {
            detail::push_tostring(lua, arg);
            lua_replace(lua, arg);
            conversion = 's';
        } else if (conversion == 'q') {
            // %q takes no form: its flags are dropped.
            if (lua_type(lua, arg) == LUA_TNUMBER) {
                detail::push_tostring(lua, arg);
                lua_replace(lua, arg);
            }
            luaL_checkstring(lua, arg);
            push_quoted(lua, arg);
            lua_replace(lua, arg);
            rewritten.push_back('s');
            continue;
        }
        rewritten.append(format + item, i - item);
        rewritten.push_back(conversion);
    }
    lua_pushlstring(lua, rewritten.data(), rewritten.size());
    lua_replace(lua, 1);
    lua_pushvalue(lua, lua_upvalueindex(1));
    lua_insert(lua, 1);
    lua_call(lua, lua_gettop(lua) - 1, 1);
    return 1;
}

// Results longer than this are made piece by piece, spending the budget as they grow.
constexpr std::size_t k_native_rep = 1 << 20;

int long_rep(lua_State* lua, double count, double total) {
    size_t length = 0, separator_length = 0;
    const char* text = lua_tolstring(lua, 1, &length);
    const char* separator = luaL_optlstring(lua, 3, "", &separator_length);
    auto size = static_cast<std::size_t>(total);
    auto* out = static_cast<char*>(lua_newuserdata(lua, size));
    detail::BudgetSteps steps(lua, 4096);
    std::size_t at = 0;
    for (auto n = static_cast<std::uint64_t>(count); n > 0; --n) {
        std::memcpy(out + at, text, length);
        at += length;
        if (n > 1) {
            std::memcpy(out + at, separator, separator_length);
            at += separator_length;
        }
        steps.step(static_cast<std::uint32_t>(length + separator_length + 1));
    }
    lua_pushlstring(lua, out, size);
    return 1;
}

// string.rep with Luau's bound on the result (2^30 bytes), checked before any byte is made.
int string_rep(lua_State* lua) {
    size_t length = 0;
    luaL_checklstring(lua, 1, &length);
    double count = std::trunc(luaL_checknumber(lua, 2));
    size_t separator = 0;
    luaL_optlstring(lua, 3, "", &separator);
    constexpr double max_size = 1 << 30;
    double total = (static_cast<double>(length) + static_cast<double>(separator)) * count -
                   static_cast<double>(separator);
    if (count > 0 && total > max_size) luaL_error(lua, "string length overflow");
    if (total > static_cast<double>(k_native_rep)) return long_rep(lua, count, total);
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
    wrap_function(lua, string, "rep", string_rep);
    lua_pushnil(lua);
    lua_setfield(lua, string, "dump");
    lua_pop(lua, 1);
}

}  // namespace detail
}  // namespace luau
