// bit32: operations on numbers taken modulo 2^32, results in 0 .. 2^32 - 1.

#include <bit>
#include <cmath>
#include <cstdint>

#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

// Builds the global `bit32` table in two layers. The native functions reduce their arguments to 32
// bits with unsigned_arg, work on std::uint32_t and hand the result back through push. A Lua chunk
// then replaces many of them in the same table with wrappers that use LuaJIT's bit library for
// plain whole operands and call the native function otherwise, so both layers must agree on their
// results. open_bit32 ties this together: it registers and names the natives, runs the chunk, and
// keeps the table the chunk returns in the registry.
std::uint32_t unsigned_arg(lua_State* lua, int arg) {
    double value = luaL_checknumber(lua, arg);
    // NaN and the infinities have no remainder modulo 2^32, so they count as 0 here before any
    // conversion to an integer is tried.
    if (!std::isfinite(value)) return 0;
    // The remainder keeps the sign of the value, and converting a negative double straight to an
    // unsigned type is undefined; going through a signed 64-bit integer makes it wrap instead. For
    // example -1.5 becomes -1 and then 0xffffffff, and 4294967297 becomes 1.
    return static_cast<std::uint32_t>(
        static_cast<std::int64_t>(std::fmod(std::trunc(value), 4294967296.0)));
}

int push(lua_State* lua, std::uint32_t value) {
    // A double holds each 32-bit value exactly, so nothing is rounded. The returned 1 is the count
    // of Lua results, which lets callers end with `return push(...)`.
    lua_pushnumber(lua, static_cast<lua_Number>(value));
    return 1;
}

// Runs `step` over all arguments from left to right. `start` has to be the neutral value of the
// operation, since it is also the result of a call without arguments: all ones for "and", zero for
// "or" and "xor".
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
    // Tests the "and" of all arguments without pushing it as a number. With no arguments the fold
    // stays at all ones, so the result is true.
    lua_pushboolean(l, fold(l, ~0u, [](auto a, auto b) { return a & b; }) != 0);
    return 1;
}
int bit_bnot(lua_State* l) { return push(l, ~unsigned_arg(l, 1)); }

// The one place where shift counts are interpreted: a positive `by` moves bits left, a negative
// one moves them right and fills with zeros. So shift(1, 4) is 16 and shift(16, -4) is 1.
std::uint32_t shift(std::uint32_t value, lua_Integer by) {
    // C++ leaves shifts of a 32-bit value by 32 or more undefined, so those counts are answered
    // here, where all bits would have left the number.
    if (by <= -32 || by >= 32) return 0;
    return by >= 0 ? value << by : value >> -by;
}

int bit_lshift(lua_State* l) { return push(l, shift(unsigned_arg(l, 1), detail::check_int(l, 2))); }
int bit_rshift(lua_State* l) {
    // A right shift is a left shift by the negated count, so a negative count shifts left. The
    // cast comes before the minus sign so that the negation is done in lua_Integer.
    return push(l, shift(unsigned_arg(l, 1), -static_cast<lua_Integer>(detail::check_int(l, 2))));
}

int bit_arshift(lua_State* l) {
    std::uint32_t value = unsigned_arg(l, 1);
    lua_Integer by = detail::check_int(l, 2);
    // Only a right shift of a value with its top bit set needs copies of that bit. A negative
    // count is a left shift, and with the top bit clear the zeros that `shift` brings in are
    // already right.
    if (by < 0 || !(value & 0x80000000u)) return push(l, shift(value, -by));
    // Past 31 places only copies of the set top bit remain. This must come before the signed shift
    // below, which is undefined for such counts.
    if (by >= 32) return push(l, 0xffffffffu);
    // The signed type makes the shift repeat the top bit: 0x80000000 moved by 4 gives 0xf8000000.
    return push(l, static_cast<std::uint32_t>(static_cast<std::int32_t>(value) >> by));
}

int bit_lrotate(lua_State* l) {
    // Rotation repeats after 32 places, so the low five bits of the count are enough, for negative
    // counts too: -1 & 31 is 31, and 31 places to the left equal one place to the right.
    return push(l, std::rotl(unsigned_arg(l, 1), static_cast<int>(detail::check_int(l, 2) & 31)));
}
int bit_rrotate(lua_State* l) {
    return push(l, std::rotr(unsigned_arg(l, 1), static_cast<int>(detail::check_int(l, 2) & 31)));
}

// Reads the field's first bit from argument `first` and its width from the next one, 1 if left
// out. It returns only when the field lies inside the 32 bits, so callers can shift by `field` (at
// most 31) without a test of their own.
void field_args(lua_State* l, int first, int& field, int& width) {
    field = static_cast<int>(detail::check_int(l, first));
    width = static_cast<int>(detail::opt_int(l, first + 1, 1));
    luaL_argcheck(l, field >= 0, first, "field cannot be negative");
    luaL_argcheck(l, width > 0, first + 1, "width must be positive");
    // The sum is taken in long long so that a huge field and width cannot overflow int and slip
    // through. Field 31 with width 1 passes; field 31 with width 2 makes 33 and raises.
    if (static_cast<long long>(field) + width > 32)
        luaL_error(l, "trying to access non-existent bits");
}

// The lowest `width` bits set, so a width of 5 gives 31. The full width is a case of its own
// because 1u << 32 is undefined.
std::uint32_t mask(int width) { return width >= 32 ? ~0u : ((1u << width) - 1); }

int bit_extract(lua_State* l) {
    std::uint32_t value = unsigned_arg(l, 1);
    int field = 0, width = 0;
    field_args(l, 2, field, width);
    // Moves the field down to bit 0 and drops what lies above it: for 0xABCD, field 4 and width 8,
    // 0xABC & 0xFF leaves 0xBC.
    return push(l, (value >> field) & mask(width));
}

int bit_replace(lua_State* l) {
    std::uint32_t value = unsigned_arg(l, 1);
    std::uint32_t part = unsigned_arg(l, 2);
    int field = 0, width = 0;
    field_args(l, 3, field, width);
    std::uint32_t m = mask(width);
    // Clears the field in `value`, then sets it from `part`. Masking `part` before it is shifted
    // keeps its surplus bits out of the neighbours: with field 4 and width 8, putting 0x1AB into
    // 0xFFFF gives 0xFABF.
    return push(l, (value & ~(m << field)) | ((part & m) << field));
}

int bit_countlz(lua_State* l) {
    // Zero has no set bit and counts as 32, here and in bit_countrz.
    return push(l, static_cast<std::uint32_t>(std::countl_zero(unsigned_arg(l, 1))));
}
int bit_countrz(lua_State* l) {
    return push(l, static_cast<std::uint32_t>(std::countr_zero(unsigned_arg(l, 1))));
}
int bit_byteswap(lua_State* l) {
    std::uint32_t v = unsigned_arg(l, 1);
    // Each term carries one byte to its mirrored place: 0x12345678 gives 0x12, 0x3400, 0x560000
    // and 0x78000000, together 0x78563412.
    return push(l, (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24));
}

// The chunk saves each native in a local before it overwrites the entry, so the wrappers can still
// reach it. LuaJIT's bit functions return signed 32-bit numbers, and `% two32` brings those into
// range: -1 becomes 4294967295. Wrappers take `...` so that the native sees the true argument
// count. In field_mask a width of 8 gives rshift(-1, 24), which is 255. In countrz, 12 has the
// lowest bit 4, and the table maps 4 % 37 to 2.
constexpr const char* k_fast_paths = R"lua(
local bit32, bit, floor, type = ...
local c_band, c_bor, c_bxor, c_bnot, c_btest = bit32.band, bit32.bor, bit32.bxor, bit32.bnot, bit32.btest
local c_lshift, c_rshift, c_arshift = bit32.lshift, bit32.rshift, bit32.arshift
local c_lrotate, c_rrotate = bit32.lrotate, bit32.rrotate
local band, bor, bxor, bnot = bit.band, bit.bor, bit.bxor, bit.bnot
local lshift, rshift, arshift, rol, ror = bit.lshift, bit.rshift, bit.arshift, bit.rol, bit.ror
local two32, limit = 4294967296, 2251799813685248

-- Whether x is a whole number within 2^51 (the test of the inline calls' values).
local function int(x)
    return type(x) == "number" and x == floor(x) and x > -limit and x < limit
end

-- Whole operands take the fast path; any other call is handed on as it came, so that the
-- functions below see the same arguments (and count the missing ones). The tests of whole
-- operands (as `int`) and of shift counts (whole, 0 to 31) are written out in each: calls of
-- them would cost interpreted code a frame each.
local select = select
local function folder(op, fallback)
    return function(...)
        local a, b, c = ...
        local n = select("#", ...)
        if n == 2
                and (type(a) == "number" and a % 1 == 0 and a > -limit and a < limit)
                and (type(b) == "number" and b % 1 == 0 and b > -limit and b < limit) then
            return op(a, b) % two32
        end
        if n == 3
                and (type(a) == "number" and a % 1 == 0 and a > -limit and a < limit)
                and (type(b) == "number" and b % 1 == 0 and b > -limit and b < limit)
                and (type(c) == "number" and c % 1 == 0 and c > -limit and c < limit) then
            return op(op(a, b), c) % two32
        end
        return fallback(...)
    end
end

bit32.band = folder(band, c_band)
bit32.bor = folder(bor, c_bor)
bit32.bxor = folder(bxor, c_bxor)
bit32.bnot = function(...)
    local x = ...
    if (type(x) == "number" and x % 1 == 0 and x > -limit and x < limit) then
        return bnot(x) % two32
    end
    return c_bnot(...)
end
bit32.btest = function(...)
    local a, b = ...
    if select("#", ...) == 2
            and (type(a) == "number" and a % 1 == 0 and a > -limit and a < limit)
            and (type(b) == "number" and b % 1 == 0 and b > -limit and b < limit) then
        return band(a, b) ~= 0
    end
    return c_btest(...)
end
bit32.lshift = function(...)
    local x, n = ...
    if (type(x) == "number" and x % 1 == 0 and x > -limit and x < limit)
            and (type(n) == "number" and n % 1 == 0 and n >= 0 and n < 32) then
        return lshift(x, n) % two32
    end
    return c_lshift(...)
end
bit32.rshift = function(...)
    local x, n = ...
    if (type(x) == "number" and x % 1 == 0 and x > -limit and x < limit)
            and (type(n) == "number" and n % 1 == 0 and n >= 0 and n < 32) then
        return rshift(x, n) % two32
    end
    return c_rshift(...)
end
bit32.arshift = function(...)
    local x, n = ...
    if (type(x) == "number" and x % 1 == 0 and x > -limit and x < limit)
            and (type(n) == "number" and n % 1 == 0 and n >= 0 and n < 32) then
        return arshift(x, n) % two32
    end
    return c_arshift(...)
end
bit32.lrotate = function(...)
    local x, n = ...
    if (type(x) == "number" and x % 1 == 0 and x > -limit and x < limit)
            and (type(n) == "number" and n % 1 == 0 and n > -limit and n < limit) then
        return rol(x, n) % two32
    end
    return c_lrotate(...)
end
bit32.rrotate = function(...)
    local x, n = ...
    if (type(x) == "number" and x % 1 == 0 and x > -limit and x < limit)
            and (type(n) == "number" and n % 1 == 0 and n > -limit and n < limit) then
        return ror(x, n) % two32
    end
    return c_rrotate(...)
end

-- A field of `width` bits at bit `field` that lies inside the 32 bits: its mask (else nil).
local function field_mask(field, width)
    if width == nil then width = 1 end
    if not ((type(field) == "number" and field % 1 == 0 and field >= 0 and field < 32)
            and type(width) == "number" and width == floor(width) and width >= 1 and
            field + width <= 32) then
        return nil
    end
    return rshift(-1, 32 - width)
end
local c_extract, c_replace = bit32.extract, bit32.replace
bit32.extract = function(...)
    local x, field, width = ...
    local m = (type(x) == "number" and x % 1 == 0 and x > -limit and x < limit)
        and field_mask(field, width)
    if m and select("#", ...) <= 3 then return band(rshift(x, field), m) % two32 end
    return c_extract(...)
end
bit32.replace = function(...)
    local x, v, field, width = ...
    local m = (type(x) == "number" and x % 1 == 0 and x > -limit and x < limit)
        and (type(v) == "number" and v % 1 == 0 and v > -limit and v < limit)
        and field_mask(field, width)
    if m and select("#", ...) <= 4 then
        return bor(band(x, bnot(lshift(m, field))), lshift(band(v, m), field)) % two32
    end
    return c_replace(...)
end

-- The trailing zeros of a whole number's low 32 bits: its lowest set bit (the bit pattern
-- of x and -x share only that one) read from a table by its remainder modulo 37, which differs
-- for each of the 32 powers of two.
local c_countrz = bit32.countrz
local zeros_by_remainder = {}
for k = 0, 31 do zeros_by_remainder[2 ^ k % 37] = k end
bit32.countrz = function(...)
    local x = ...
    if (type(x) == "number" and x % 1 == 0 and x > -limit and x < limit) then
        local lowest = band(x, -x)
        if lowest == 0 then return 32 end
        return zeros_by_remainder[lowest % two32 % 37]
    end
    return c_countrz(...)
end

-- For calls that the front end writes as LuaJIT's bit operations: the functions they must be,
-- the operations, and the check of their values.
local inline = {
    int = int, band = bit32.band, bor = bit32.bor, bxor = bit32.bxor, bnot = bit32.bnot,
    lshift = bit32.lshift, rshift = bit32.rshift, arshift = bit32.arshift,
    lrotate = bit32.lrotate, rrotate = bit32.rrotate, extract = bit32.extract,
    bit_band = band, bit_bor = bor, bit_bxor = bxor, bit_bnot = bnot, bit_lshift = lshift,
    bit_rshift = rshift, bit_arshift = arshift, bit_rol = rol, bit_ror = ror,
}
return inline
)lua";

}  // namespace

namespace detail {

// The natives must be in the table and named before the chunk runs, because it reads them from
// there when it starts. The finished table becomes global only at the end.
void open_bit32(lua_State* lua) {
    const luaL_Reg functions[] = {
        {"arshift", bit_arshift}, {"band", bit_band},       {"bnot", bit_bnot},
        {"bor", bit_bor},         {"btest", bit_btest},     {"bxor", bit_bxor},
        {"extract", bit_extract}, {"replace", bit_replace}, {"lrotate", bit_lrotate},
        {"lshift", bit_lshift},   {"rrotate", bit_rrotate}, {"rshift", bit_rshift},
        {"countlz", bit_countlz}, {"countrz", bit_countrz}, {"byteswap", bit_byteswap},
    };
    lua_newtable(lua);
    for (const luaL_Reg& entry : functions) {
        set_function(lua, -1, entry.name, entry.func);
        // The fast paths below hand other calls to these: their argument errors name them.
        lua_getfield(lua, -1, entry.name);
        name_function(lua, -1, entry.name);
        lua_pop(lua, 1);
    }
    // The common operations on whole numbers within 2^51 go straight to LuaJIT's bit library,
    // which its compiler turns into machine instructions; everything else (fractions, huge
    // values, wrong types, other argument counts) takes the functions above.
    if (luaL_loadbuffer(lua, k_fast_paths, std::char_traits<char>::length(k_fast_paths),
                        "=[luau bit32]") != 0) {
        // The failed load left its message on top of the stack, and that message is what gets
        // raised.
        lua_error(lua);
    }
    // The first argument is a second reference to the bit32 table. The chunk changes that table in
    // place, and the reference below the chunk survives the call for lua_setglobal.
    lua_pushvalue(lua, -2);
    // LuaJIT's bit library is no global any more; its opener left it among the loaded modules.
    lua_getfield(lua, LUA_REGISTRYINDEX, "_LOADED");
    lua_getfield(lua, -1, "bit");
    // Puts `bit` into the slot of the _LOADED table, so that the chunk gets only the library as
    // its second argument. The same is done for `math` and `floor` below.
    lua_replace(lua, -2);
    lua_getglobal(lua, "math");
    lua_getfield(lua, -1, "floor");
    lua_replace(lua, -2);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_type_key);
    lua_call(lua, 4, 1);
    // Stores the chunk's one result, the table of checked functions and raw bit operations, which
    // leaves the bit32 table on top again.
    lua_setfield(lua, LUA_REGISTRYINDEX, k_bit32_inline_key);
    lua_setglobal(lua, "bit32");
}

}  // namespace detail
}  // namespace luau
