// os as Luau has it: clock, date, difftime and time; nothing that reaches the file system,
// the environment or other processes. Date tables given to time are read as UTC (dates before
// 1970 give nil), date refuses conversions that Luau does not know and gives nil for times
// before 1970 in local time.

#include <cstdint>
#include <cstring>
#include <ctime>

#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/libraries/text_args.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

constexpr const char* k_conversions = "aAbBcdHIjmMpSUwWxXyYzZ%";

// A field of the date table at the top: a number as Luau reads an integer, else `fallback`
// (a field without one must be there).
std::int64_t date_field(lua_State* lua, const char* key, int fallback) {
    lua_pushstring(lua, key);
    lua_rawget(lua, -2);
    std::int64_t value = fallback;
    if (lua_isnumber(lua, -1)) {
        value = detail::check_luau_int(lua, -1);
    } else if (fallback < 0) {
        luaL_error(lua, "field '%s' missing in date table", key);
    }
    lua_pop(lua, 1);
    return value;
}

// Seconds since 1970 of a UTC date (months past 11 carry into years), or -1 before 1970.
std::int64_t utc_seconds(std::int64_t year, std::int64_t month, std::int64_t day,
                         std::int64_t hour, std::int64_t minute, std::int64_t second) {
    // The Julian day number, with the year starting in March.
    std::int64_t a = month % 12 < 2 ? 1 : 0;
    a -= month / 12;
    std::int64_t y = year + 4800 - a;
    std::int64_t m = month + 1 + 12 * a - 3;
    std::int64_t julian_day = day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
    constexpr std::int64_t epoch_day = 2440588;
    if (julian_day < epoch_day) return -1;
    std::int64_t seconds = julian_day * 86400 + hour * 3600 + minute * 60 + second;
    if (seconds < epoch_day * 86400) return -1;
    return seconds - epoch_day * 86400;
}

int os_time(lua_State* lua) {
    if (lua_isnoneornil(lua, 1)) {
        lua_pushnumber(lua, static_cast<lua_Number>(std::time(nullptr)));
        return 1;
    }
    luaL_checktype(lua, 1, LUA_TTABLE);
    lua_settop(lua, 1);
    std::int64_t second = date_field(lua, "sec", 0);
    std::int64_t minute = date_field(lua, "min", 0);
    std::int64_t hour = date_field(lua, "hour", 12);
    std::int64_t day = date_field(lua, "day", -1);
    std::int64_t month = date_field(lua, "month", -1) - 1;
    std::int64_t year = date_field(lua, "year", -1);
    std::int64_t seconds = utc_seconds(year, month, day, hour, minute, second);
    if (seconds == -1) {
        lua_pushnil(lua);
    } else {
        lua_pushnumber(lua, static_cast<lua_Number>(seconds));
    }
    return 1;
}

void set_field(lua_State* lua, const char* key, int value) {
    lua_pushinteger(lua, value);
    lua_setfield(lua, -2, key);
}

int os_date(lua_State* lua) {
    const char* format = detail::opt_text(lua, 1, "%c", nullptr);
    std::time_t when = lua_isnoneornil(lua, 2)
                           ? std::time(nullptr)
                           : static_cast<std::time_t>(luaL_checknumber(lua, 2));
    std::tm parts{};
    const std::tm* found = nullptr;
    if (*format == '!') {
        found = gmtime_r(&when, &parts);
        ++format;
    } else {
        found = when < 0 ? nullptr : localtime_r(&when, &parts);
    }
    if (found == nullptr) {
        lua_pushnil(lua);
        return 1;
    }
    if (std::strcmp(format, "*t") == 0) {
        lua_createtable(lua, 0, 9);
        set_field(lua, "sec", parts.tm_sec);
        set_field(lua, "min", parts.tm_min);
        set_field(lua, "hour", parts.tm_hour);
        set_field(lua, "day", parts.tm_mday);
        set_field(lua, "month", parts.tm_mon + 1);
        set_field(lua, "year", parts.tm_year + 1900);
        set_field(lua, "wday", parts.tm_wday + 1);
        set_field(lua, "yday", parts.tm_yday + 1);
        if (parts.tm_isdst >= 0) {
            lua_pushboolean(lua, parts.tm_isdst);
            lua_setfield(lua, -2, "isdst");
        }
        return 1;
    }
    // Each conversion is a call into the C library: a format's byte is charged as 32 bytes of
    // native work.
    charge(lua, Work::bytes(std::strlen(format) * 32));
    luaL_Buffer buffer;
    luaL_buffinit(lua, &buffer);
    for (; *format != '\0'; ++format) {
        // A '%' at the very end stands for itself.
        if (*format != '%' || format[1] == '\0') {
            luaL_addchar(&buffer, *format);
        } else if (std::strchr(k_conversions, format[1]) == nullptr) {
            luaL_argerror(lua, 1, "invalid conversion specifier");
        } else {
            const char conversion[3] = {'%', *++format, '\0'};
            char item[200];
            std::size_t length = std::strftime(item, sizeof item, conversion, &parts);
            luaL_addlstring(&buffer, item, length);
        }
    }
    luaL_pushresult(&buffer);
    return 1;
}

}  // namespace

namespace detail {

void open_os(lua_State* lua) {
    lua_getglobal(lua, "os");
    int os = lua_gettop(lua);
    lua_newtable(lua);
    for (const char* name : {"clock", "difftime"}) {
        lua_getfield(lua, os, name);
        lua_setfield(lua, -2, name);
    }
    set_function(lua, -1, "date", os_date);
    set_function(lua, -1, "time", os_time);
    lua_setglobal(lua, "os");
    lua_pop(lua, 1);
}

}  // namespace detail
}  // namespace luau
