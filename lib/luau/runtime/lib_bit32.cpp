// bit32: operations on numbers taken modulo 2^32, results in 0 .. 2^32 - 1.

#include <bit>
#include <cmath>
#include <cstdint>

#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

std::uint32_t unsigned_arg(lua_State* lua, int arg) {
    double value = luaL_checknumber(lua, arg);
    if (!std::isfinite(value)) return 0;
    return static_cast<std::uint32_t>(
        static_cast<std::int64_t>(std::fmod(std::trunc(value), 4294967296.0)));
}

int push(lua_State* lua, std::uint32_t value) {
    lua_pushnumber(lua, static_cast<lua_Number>(value));
    return 1;
}

template <class Fold>
std::uint32_t fold(lua_State* lua, std::uint32_t start, Fold step) {
    std::uint32_t result = start;
    for (int i = 1, n = lua_gettop(lua); i <= n; ++i) result = step(result, unsigned_arg(lua, i));
    return result;
}

int bit_band(lua_State* l) {
    return push(l, fold(l, ~0u, [](auto a, auto b) { return a & b; }));
}
int bit_bor(lua_State* l) {
    return push(l, fold(l, 0u, [](auto a, auto b) { return a | b; }));
}
int bit_bxor(lua_State* l) {
    return push(l, fold(l, 0u, [](auto a, auto b) { return a ^ b; }));
}
int bit_btest(lua_State* l) {
    lua_pushboolean(l, fold(l, ~0u, [](auto a, auto b) { return a & b; }) != 0);
    return 1;
}
int bit_bnot(lua_State* l) { return push(l, ~unsigned_arg(l, 1)); }

std::uint32_t shift(std::uint32_t value, lua_Integer by) {
    if (by <= -32 || by >= 32) return 0;
    return by >= 0 ? value << by : value >> -by;
}

int bit_lshift(lua_State* l) { return push(l, shift(unsigned_arg(l, 1), detail::check_int(l, 2))); }
int bit_rshift(lua_State* l) {
    return push(l, shift(unsigned_arg(l, 1), -static_cast<lua_Integer>(detail::check_int(l, 2))));
}

int bit_arshift(lua_State* l) {
    std::uint32_t value = unsigned_arg(l, 1);
    lua_Integer by = detail::check_int(l, 2);
    if (by < 0 || !(value & 0x80000000u)) return push(l, shift(value, -by));
    if (by >= 32) return push(l, 0xffffffffu);
    return push(l, static_cast<std::uint32_t>(static_cast<std::int32_t>(value) >> by));
}

int bit_lrotate(lua_State* l) {
    return push(l, std::rotl(unsigned_arg(l, 1), static_cast<int>(detail::check_int(l, 2) & 31)));
}
int bit_rrotate(lua_State* l) {
    return push(l, std::rotr(unsigned_arg(l, 1), static_cast<int>(detail::check_int(l, 2) & 31)));
}

void field_args(lua_State* l, int first, int& field, int& width) {
    field = static_cast<int>(detail::check_int(l, first));
    width = static_cast<int>(detail::opt_int(l, first + 1, 1));
    luaL_argcheck(l, field >= 0, first, "field cannot be negative");
    luaL_argcheck(l, width > 0, first + 1, "width must be positive");
    if (static_cast<long long>(field) + width > 32)
        luaL_error(l, "trying to access non-existent bits");
}

std::uint32_t mask(int width) { return width >= 32 ? ~0u : ((1u << width) - 1); }

int bit_extract(lua_State* l) {
    std::uint32_t value = unsigned_arg(l, 1);
    int field = 0, width = 0;
    field_args(l, 2, field, width);
    return push(l, (value >> field) & mask(width));
}

int bit_replace(lua_State* l) {
    std::uint32_t value = unsigned_arg(l, 1);
    std::uint32_t part = unsigned_arg(l, 2);
    int field = 0, width = 0;
    field_args(l, 3, field, width);
    std::uint32_t m = mask(width);
    return push(l, (value & ~(m << field)) | ((part & m) << field));
}

int bit_countlz(lua_State* l) {
    return push(l, static_cast<std::uint32_t>(std::countl_zero(unsigned_arg(l, 1))));
}
int bit_countrz(lua_State* l) {
    return push(l, static_cast<std::uint32_t>(std::countr_zero(unsigned_arg(l, 1))));
}
int bit_byteswap(lua_State* l) {
    std::uint32_t v = unsigned_arg(l, 1);
    return push(l, (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24));
}

}  // namespace

namespace detail {

void open_bit32(lua_State* lua) {
    const luaL_Reg functions[] = {
        {"arshift", bit_arshift}, {"band", bit_band},       {"bnot", bit_bnot},
        {"bor", bit_bor},         {"btest", bit_btest},     {"bxor", bit_bxor},
        {"extract", bit_extract}, {"replace", bit_replace}, {"lrotate", bit_lrotate},
        {"lshift", bit_lshift},   {"rrotate", bit_rrotate}, {"rshift", bit_rshift},
        {"countlz", bit_countlz}, {"countrz", bit_countrz}, {"byteswap", bit_byteswap},
    };
    lua_newtable(lua);
    for (const luaL_Reg& entry : functions) set_function(lua, -1, entry.name, entry.func);
    lua_setglobal(lua, "bit32");
}

}  // namespace detail
}  // namespace luau
