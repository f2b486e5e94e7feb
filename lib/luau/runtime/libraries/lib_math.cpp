// Luau's additions to math: clamp, sign, round, noise (Perlin's improved noise), lerp and map;
// random and randomseed with Luau's generator and checks, log with Luau's bases, floor and ceil
// that refuse a missing argument, and min and max with Luau's handling of NaN.

#include <cmath>
#include <cstdint>
#include <ctime>
#include <utility>

#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

// Perlin's reference permutation of 0..255.
constexpr unsigned char k_permutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103,
    30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,
    197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174,
    20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231,
    83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143,
    54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196,
    135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124,
    123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,
    182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101,
    155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185,
    112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,
    51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176,
    115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243,
    141, 128, 195, 78,  66,  215, 61,  156, 180};

int perm(int i) { return k_permutation[i & 255]; }

// Luau computes its noise in single precision; so does this, to give the same values.
float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float lerp(float t, float a, float b) { return a + t * (b - a); }

float grad(int hash, float x, float y, float z) {
    int h = hash & 15;
    float u = h < 8 ? x : y;
    float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

// The lattice cell of a floored coordinate, modulo 256 (also for coordinates past any integer).
int cell(float floored) {
    // Two's complement keeps the low bits of negative numbers as the modulo does.
    if (std::fabs(floored) < 2147483648.0f) return static_cast<int>(floored) & 255;
    float m = std::fmod(floored, 256.0f);
    if (m < 0) m += 256.0f;
    return static_cast<int>(m) & 255;
}

// floor of a finite float: from 2^23 on every float is whole.
float floor_of(float x) {
    if (!(std::fabs(x) < 8388608.0f)) return x;
    auto whole = static_cast<float>(static_cast<int>(x));
    return whole > x ? whole - 1 : whole;
}

double perlin(double x_in, double y_in, double z_in) {
    auto x = static_cast<float>(x_in), y = static_cast<float>(y_in), z = static_cast<float>(z_in);
    // A coordinate past the floats leaves no fraction to fade: Luau's noise is NaN.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return std::nan("");
    float fx = floor_of(x), fy = floor_of(y), fz = floor_of(z);
    int X = cell(fx), Y = cell(fy), Z = cell(fz);
    x -= fx;
    y -= fy;
    z -= fz;
    float u = fade(x), v = fade(y), w = fade(z);
    int a = perm(X) + Y, aa = perm(a) + Z, ab = perm(a + 1) + Z;
    int b = perm(X + 1) + Y, ba = perm(b) + Z, bb = perm(b + 1) + Z;
    return lerp(
        w,
        lerp(v, lerp(u, grad(perm(aa), x, y, z), grad(perm(ba), x - 1, y, z)),
             lerp(u, grad(perm(ab), x, y - 1, z), grad(perm(bb), x - 1, y - 1, z))),
        lerp(
            v, lerp(u, grad(perm(aa + 1), x, y, z - 1), grad(perm(ba + 1), x - 1, y, z - 1)),
            lerp(u, grad(perm(ab + 1), x, y - 1, z - 1), grad(perm(bb + 1), x - 1, y - 1, z - 1))));
}

int math_clamp(lua_State* lua) {
    double value = luaL_checknumber(lua, 1);
    double low = luaL_checknumber(lua, 2);
    double high = luaL_checknumber(lua, 3);
    luaL_argcheck(lua, low <= high, 3, "max must be greater than or equal to min");
    lua_pushnumber(lua, value < low ? low : (value > high ? high : value));
    return 1;
}

int math_sign(lua_State* lua) {
    double value = luaL_checknumber(lua, 1);
    lua_pushnumber(lua, value > 0 ? 1 : (value < 0 ? -1 : 0));
    return 1;
}

int math_round(lua_State* lua) {
    lua_pushnumber(lua, std::round(luaL_checknumber(lua, 1)));
    return 1;
}

int math_noise(lua_State* lua) {
    double x = luaL_checknumber(lua, 1);
    double y = luaL_optnumber(lua, 2, 0);
    double z = luaL_optnumber(lua, 3, 0);
    lua_pushnumber(lua, perlin(x, y, z));
    return 1;
}

// min and max as Luau has them: the first argument stands unless a later one compares below
// (above) it, so a NaN after the first argument is passed over.
template <bool Max>
int math_extreme(lua_State* lua) {
    int count = lua_gettop(lua);
    double result = luaL_checknumber(lua, 1);
    for (int i = 2; i <= count; ++i) {
        double value = luaL_checknumber(lua, i);
        if (Max ? value > result : value < result) result = value;
    }
    lua_pushnumber(lua, result);
    return 1;
}

// lerp is exact at both ends; map takes x from one range onto another.
int math_lerp(lua_State* lua) {
    double a = luaL_checknumber(lua, 1);
    double b = luaL_checknumber(lua, 2);
    double t = luaL_checknumber(lua, 3);
    lua_pushnumber(lua, t == 1.0 ? b : a + (b - a) * t);
    return 1;
}

int math_map(lua_State* lua) {
    double x = luaL_checknumber(lua, 1);
    double in_min = luaL_checknumber(lua, 2);
    double in_max = luaL_checknumber(lua, 3);
    double out_min = luaL_checknumber(lua, 4);
    double out_max = luaL_checknumber(lua, 5);
    lua_pushnumber(lua, out_min + (x - in_min) * (out_max - out_min) / (in_max - in_min));
    return 1;
}

// Luau's generator: PCG32 (O'Neill's permuted congruential generator, XSH RR variant).
std::uint32_t pcg32_next(std::uint64_t& state) {
    constexpr std::uint64_t multiplier = 6364136223846793005ULL;
    constexpr std::uint64_t increment = 105 | 1;
    std::uint64_t old = state;
    state = old * multiplier + increment;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rotation) | (xorshifted << ((0u - rotation) & 31u));
}

void pcg32_seed(std::uint64_t& state, std::uint64_t seed) {
    state = 0;
    pcg32_next(state);
    state += seed;
    pcg32_next(state);
}

std::uint64_t& random_state(lua_State* lua) { return detail::impl_of(lua).random_state; }

// random(), random(u), random(l, u) with Luau's sequence for a seed and Luau's checks.
int math_random(lua_State* lua) {
    std::uint64_t& state = random_state(lua);
    switch (lua_gettop(lua)) {
        case 0: {
            std::uint32_t low = pcg32_next(state);
            std::uint32_t high = pcg32_next(state);
            lua_pushnumber(
                lua, std::ldexp(static_cast<double>(low | (static_cast<std::uint64_t>(high) << 32)),
                                -64));
            return 1;
        }
        case 1: {
            std::int32_t upper = detail::check_luau_int(lua, 1);
            luaL_argcheck(lua, 1 <= upper, 1, "interval is empty");
            std::uint64_t x = static_cast<std::uint64_t>(upper) * pcg32_next(state);
            lua_pushinteger(lua, static_cast<std::int32_t>(1 + (x >> 32)));
            return 1;
        }
        case 2: {
            std::int32_t lower = detail::check_luau_int(lua, 1);
            std::int32_t upper = detail::check_luau_int(lua, 2);
            luaL_argcheck(lua, lower <= upper, 2, "interval is empty");
            std::uint32_t span =
                static_cast<std::uint32_t>(upper) - static_cast<std::uint32_t>(lower);
            luaL_argcheck(lua, span < UINT32_MAX, 2, "interval is too large");
            std::uint64_t x = static_cast<std::uint64_t>(span + 1) * pcg32_next(state);
            lua_pushinteger(lua, static_cast<std::int32_t>(static_cast<std::uint32_t>(
                                     static_cast<std::uint64_t>(lower) + (x >> 32))));
            return 1;
        }
        default:
            return luaL_error(lua, "wrong number of arguments");
    }
}

// random(u) for a number u in 1..2^31-1, through LuaJIT's ffi (a call its compiler makes
// directly): the same draw as the native's, from the same state.
std::int32_t random_upto(std::uint64_t* state, double upper) {
    auto bound = static_cast<std::uint64_t>(static_cast<std::int32_t>(upper));
    return static_cast<std::int32_t>(1 + ((bound * pcg32_next(*state)) >> 32));
}

constexpr const char* k_random = R"lua(
local native, ffi, address, state, type, select = ...
local upto = ffi.cast("int32_t (*)(uint64_t*, double)", address)
state = ffi.cast("uint64_t*", state)
return function(...)
  local upper = ...
  if type(upper) == "number" and upper >= 1 and upper < 2147483648 and select("#", ...) == 1 then
    return (upto(state, upper))
  end
  return native(...)
end
)lua";

int math_randomseed(lua_State* lua) {
    // The seed is a 32-bit integer, widened with its sign.
    pcg32_seed(random_state(lua), static_cast<std::uint64_t>(
                                      static_cast<std::int64_t>(detail::check_luau_int(lua, 1))));
    return 0;
}

// log(x [, base]): bases 2 and 10 take their own functions, others the quotient of logarithms.
int math_log(lua_State* lua) {
    double x = luaL_checknumber(lua, 1);
    if (lua_isnoneornil(lua, 2)) {
        lua_pushnumber(lua, std::log(x));
        return 1;
    }
    double base = luaL_checknumber(lua, 2);
    lua_pushnumber(lua, base == 2.0    ? std::log2(x)
                        : base == 10.0 ? std::log10(x)
                                       : std::log(x) / std::log(base));
    return 1;
}

// LuaJIT's compiled floor and ceil read a stale value where no argument was passed: the call
// without one fails before it gets there.
constexpr const char* k_rounding = R"lua(
local rounding, name = ...
local select, error = select, error
local message = "missing argument #1 to '" .. name .. "' (number expected)"
return function(...)
    if select("#", ...) == 0 then error(message, 2) end
    return rounding((...))
end
)lua";

// min and max of two numbers in Lua that LuaJIT compiles; other calls go to the natives.
constexpr const char* k_extremes = R"lua(
local extreme, name, type = ...
local select = select
if name == "max" then
  return function(...)
    local a, b = ...
    if select("#", ...) == 2 and type(a) == "number" and type(b) == "number" then
      if b > a then return b end
      return a
    end
    return extreme(...)
  end
end
return function(...)
  local a, b = ...
  if select("#", ...) == 2 and type(a) == "number" and type(b) == "number" then
    if b < a then return b end
    return a
  end
  return extreme(...)
end
)lua";

// noise of numbers calls `perlin` through LuaJIT's ffi (a call its compiler makes directly);
// other calls go to the native.
constexpr const char* k_noise = R"lua(
local native, ffi, address, type = ...
local perlin = ffi.cast("double (*)(double, double, double)", address)
return function(...)
  local x, y, z = ...
  if y == nil then y = 0 end
  if z == nil then z = 0 end
  if type(x) == "number" and type(y) == "number" and type(z) == "number" then
    return (perlin(x, y, z))
  end
  return native(...)
end
)lua";

// deg and rad of a number in Lua that LuaJIT compiles, by Luau's factor (a degree in radians:
// deg divides by it, so that its results are Luau's to the last bit); other calls go to the
// natives, for their errors.
constexpr const char* k_degrees = R"lua(
local native, name, per_degree, type = ...
if name == "deg" then
  return function(...)
    local x = ...
    if type(x) == "number" then return x / per_degree end
    return native(...)
  end
end
return function(...)
  local x = ...
  if type(x) == "number" then return x * per_degree end
  return native(...)
end
)lua";

constexpr double k_radians_per_degree = 3.14159265358979323846 / 180.0;

int math_deg(lua_State* lua) {
    lua_pushnumber(lua, luaL_checknumber(lua, 1) / k_radians_per_degree);
    return 1;
}

int math_rad(lua_State* lua) {
    lua_pushnumber(lua, luaL_checknumber(lua, 1) * k_radians_per_degree);
    return 1;
}

bool is_nan(double x) { return std::isnan(x); }
bool is_inf(double x) { return std::isinf(x); }
bool is_finite(double x) { return std::isfinite(x); }

template <bool (*Test)(double)>
int math_is(lua_State* lua) {
    lua_pushboolean(lua, Test(luaL_checknumber(lua, 1)));
    return 1;
}

}  // namespace

namespace detail {

void open_math(lua_State* lua) {
    lua_getglobal(lua, "math");
    set_function(lua, -1, "clamp", math_clamp);
    set_function(lua, -1, "sign", math_sign);
    set_function(lua, -1, "round", math_round);
    set_function(lua, -1, "noise", math_noise);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_ffi_key);
    lua_pushlightuserdata(lua, reinterpret_cast<void*>(&perlin));
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_type_key);
    wrap_in_lua(lua, -4, "noise", k_noise, "=[luau math]", 3);
    set_function(lua, -1, "random", math_random);
    // Without the compiler the interpreter's ffi call costs more than the native's.
    if (detail::impl_of(lua).options.jit) {
        lua_getfield(lua, LUA_REGISTRYINDEX, k_ffi_key);
        lua_pushlightuserdata(lua, reinterpret_cast<void*>(&random_upto));
        lua_pushlightuserdata(lua, &random_state(lua));
        lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_type_key);
        lua_getglobal(lua, "select");
        wrap_in_lua(lua, -6, "random", k_random, "=[luau math]", 5);
    }
    set_function(lua, -1, "randomseed", math_randomseed);
    set_function(lua, -1, "log", math_log);
    for (const char* name : {"floor", "ceil"}) {
        lua_pushstring(lua, name);
        wrap_in_lua(lua, -2, name, k_rounding, "=[luau math]", 1);
    }
    // Seeded as Luau seeds it, from the state's address and the time.
    pcg32_seed(random_state(lua), reinterpret_cast<std::uintptr_t>(lua) ^
                                      static_cast<std::uint64_t>(std::time(nullptr)) ^
                                      static_cast<std::uint64_t>(std::clock()));
    set_function(lua, -1, "min", math_extreme<false>);
    set_function(lua, -1, "max", math_extreme<true>);
    for (const char* name : {"min", "max"}) {
        lua_pushstring(lua, name);
        lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_type_key);
        wrap_in_lua(lua, -3, name, k_extremes, "=[luau math]", 2);
    }
    // LuaJIT's own deg and rad are Lua functions of its own that check nothing (and deg
    // multiplies by the inverse factor).
    for (auto [name, native] : {std::pair<const char*, lua_CFunction>{"deg", math_deg},
                                std::pair<const char*, lua_CFunction>{"rad", math_rad}}) {
        set_function(lua, -1, name, native);
        lua_pushstring(lua, name);
        lua_pushnumber(lua, k_radians_per_degree);
        lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_type_key);
        wrap_in_lua(lua, -4, name, k_degrees, "=[luau math]", 3);
    }
    set_function(lua, -1, "lerp", math_lerp);
    set_function(lua, -1, "map", math_map);
    set_function(lua, -1, "isnan", math_is<is_nan>);
    set_function(lua, -1, "isinf", math_is<is_inf>);
    set_function(lua, -1, "isfinite", math_is<is_finite>);
    const std::pair<const char*, double> constants[] = {
        {"tau", 6.283185307179586}, {"sqrt2", 1.4142135623730951}, {"e", 2.718281828459045},
        {"phi", 1.618033988749895}, {"nan", std::nan("")},
    };
    for (auto [name, value] : constants) {
        lua_pushnumber(lua, value);
        lua_setfield(lua, -2, name);
    }
    lua_pop(lua, 1);
}

}  // namespace detail
}  // namespace luau
