// Luau's integer type and library: 64-bit two's complement values (`123i`) that only the
// `integer` functions compute with; operators refuse them as they refuse other values without
// metamethods. An integer is a userdata of its own metatable holding the eight bytes, interned
// by value, so that equality, table keys and rawequal compare values as Luau's do.

#include <bit>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/libraries/text_args.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace detail {

namespace {

// Both registry entries are made by open_integer and have to be there before the first
// push_integer. The metatable's identity is what to_integer tests.
constexpr const char* k_integer_meta_key = "luau.integermeta";
constexpr const char* k_integers_key = "luau.integers";  // value bytes -> integer (weak values)

}  // namespace

// Pushes exactly one value. Equal values give the same userdata for as long as it lives, so raw
// equality by address amounts to equality by value. Integers must therefore be made here alone:
// one built elsewhere would not equal its twin.
void push_integer(lua_State* lua, std::int64_t value) {
    char bytes[sizeof value];
    // The eight raw bytes serve as the key because a Lua number, being a double, cannot tell apart
    // all 64-bit values: 2^53 and 2^53 + 1 would share a slot.
    std::memcpy(bytes, &value, sizeof value);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_integers_key);
    lua_pushlstring(lua, bytes, sizeof bytes);
    // The key is copied since lua_rawget consumes it, and the original is still needed to store a
    // new integer on a miss.
    lua_pushvalue(lua, -1);
    lua_rawget(lua, -3);
    if (!lua_isnil(lua, -1)) {
        // The found integer takes the place of the interning table, then the key is popped,
        // leaving just the integer.
        lua_replace(lua, -3);
        lua_pop(lua, 1);
        return;
    }
    // Drops the nil of the miss, so the stack is again the interning table and the key.
    lua_pop(lua, 1);
    void* block = lua_newuserdata(lua, sizeof value);
    std::memcpy(block, &value, sizeof value);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_integer_meta_key);
    lua_setmetatable(lua, -2);
    lua_pushvalue(lua, -1);
    lua_insert(lua, -4);  // integers, key, integer -> integer, integers, key, integer
    lua_rawset(lua, -3);
    lua_pop(lua, 1);
}

// Reads the integer at `index` without raising. On false, `value` is left untouched, and either
// way the stack ends at its old height.
bool to_integer(lua_State* lua, int index, std::int64_t& value) {
    // A userdata without a metatable returns here too; lua_getmetatable pushes nothing then, so
    // nothing has to be popped.
    if (lua_type(lua, index) != LUA_TUSERDATA || !lua_getmetatable(lua, index)) return false;
    lua_getfield(lua, LUA_REGISTRYINDEX, k_integer_meta_key);
    bool integer = lua_rawequal(lua, -1, -2) != 0;
    lua_pop(lua, 2);
    // Read after the pop: a negative `index` counts from the top and is right again only once the
    // two metatables are gone.
    if (integer) std::memcpy(&value, lua_touserdata(lua, index), sizeof value);
    return integer;
}

std::int64_t check_integer(lua_State* lua, int arg) {
    std::int64_t value = 0;
    // luaL_typerror raises and does not come back, so the return below is reached only with a
    // value read. Numbers are refused, with no conversion.
    if (!to_integer(lua, arg, value)) luaL_typerror(lua, arg, "integer");
    return value;
}

}  // namespace detail

namespace {

using detail::check_integer;
using detail::push_integer;

// Takes the bits as they are, so 2^64 - 1 becomes -1. It returns the result count, letting a
// library function end with `return push_u64(...)`.
int push_u64(lua_State* lua, std::uint64_t value) {
    push_integer(lua, static_cast<std::int64_t>(value));
    return 1;
}

std::uint64_t check_u64(lua_State* lua, int arg) {
    return static_cast<std::uint64_t>(check_integer(lua, arg));
}

// A number as an integer when it is one exactly, else nil.
int integer_create(lua_State* lua) {
    double x = luaL_checknumber(lua, 1);
    // The range is tested before the cast, which is undefined for a double that does not fit.
    // -2^63 is a valid integer, 2^63 is one too many, and NaN fails both comparisons and gives
    // nil.
    if (x >= -9223372036854775808.0 && x < 9223372036854775808.0) {
        auto value = static_cast<std::int64_t>(x);
        // The cast drops the fraction, so converting back shows whether there was one: 1.5 becomes
        // 1, which differs, and nil results.
        if (static_cast<double>(value) == x) {
            push_integer(lua, value);
            return 1;
        }
    }
    lua_pushnil(lua);
    return 1;
}

// Text in a base as Luau reads it: signed decimal (hexadecimal after "0x"), other bases as the
// unsigned bit pattern, spaces after; nil for anything else.
int integer_fromstring(lua_State* lua) {
    size_t length = 0;
    const char* text = detail::check_text(lua, 1, &length);
    int base = lua_isnoneornil(lua, 2) ? 10 : detail::check_luau_int(lua, 2);
    luaL_argcheck(lua, 2 <= base && base <= 36, 2, "base out of range");
    // Read through to its end (spaces included): charged by its bytes before.
    charge(lua, Work::bytes(length));
    char* end = nullptr;
    std::int64_t value = 0;
    if (base == 10) {
        // For "0x1F" the decimal read takes the "0" and stops at the "x", which sends the whole
        // text through base 16 to give 31. "5x" goes the same way but stops at the "x" again and
        // ends as nil.
        value = std::strtoll(text, &end, 10);
        if (end != text && (*end == 'x' || *end == 'X'))
            value = static_cast<std::int64_t>(std::strtoull(text, &end, 16));
    } else {
        // Read unsigned so that all 64 bits can be written: "ffffffffffffffff" in base 16 gives
        // -1.
        value = static_cast<std::int64_t>(std::strtoull(text, &end, base));
    }
    // `end` stays at `text` when no digit was read, as for an empty text, and the result is nil.
    if (end != text) {
        while (std::isspace(static_cast<unsigned char>(*end))) ++end;
        // Anything left after the spaces makes the text no number: "12 " gives 12, "12z" gives
        // nil.
        if (*end == '\0') {
            push_integer(lua, value);
            return 1;
        }
    }
    lua_pushnil(lua);
    return 1;
}

int integer_tonumber(lua_State* lua) {
    // Beyond 2^53 in size a double cannot hold every integer, so the result may be rounded: 2^53 +
    // 1 gives 2^53.
    lua_pushnumber(lua, static_cast<double>(check_integer(lua, 1)));
    return 1;
}

int integer_tostring(lua_State* lua) {
    // Also the metatable's __tostring, where argument 1 is the integer being turned into text.
    std::string text = std::to_string(check_integer(lua, 1));
    lua_pushlstring(lua, text.data(), text.size());
    return 1;
}

// Negation, addition, subtraction and multiplication run unsigned, where wrapping is defined while
// signed overflow is not; the low 64 bits are the same either way. The maximum plus 1 gives the
// minimum, and the minimum negated gives itself.
int integer_neg(lua_State* lua) { return push_u64(lua, ~check_u64(lua, 1) + 1); }
int integer_add(lua_State* lua) { return push_u64(lua, check_u64(lua, 1) + check_u64(lua, 2)); }
int integer_sub(lua_State* lua) { return push_u64(lua, check_u64(lua, 1) - check_u64(lua, 2)); }
int integer_mul(lua_State* lua) { return push_u64(lua, check_u64(lua, 1) * check_u64(lua, 2)); }

// The operands of a signed division, refused by zero and where the quotient overflows.
void check_division(lua_State* lua, std::int64_t a, std::int64_t b, bool overflow_refused) {
    if (b == 0) luaL_error(lua, "division by zero");
    // The minimum divided by -1 would be 2^63, one above the maximum. The remainder functions pass
    // false, as their answer for this pair, 0, does fit.
    if (overflow_refused && a == INT64_MIN && b == -1) luaL_error(lua, "integer overflow");
}

int integer_div(lua_State* lua) {
    std::int64_t a = check_integer(lua, 1), b = check_integer(lua, 2);
    check_division(lua, a, b, true);
    // C++ division truncates toward zero: -7 by 2 gives -3.
    push_integer(lua, a / b);
    return 1;
}

// Floored division.
int integer_idiv(lua_State* lua) {
    std::int64_t a = check_integer(lua, 1), b = check_integer(lua, 2);
    check_division(lua, a, b, true);
    std::int64_t quotient = a / b;
    push_integer(lua, quotient < 0 && a % b != 0 ? quotient - 1 : quotient);
    return 1;
}

// The remainder of truncated division.
int integer_rem(lua_State* lua) {
    std::int64_t a = check_integer(lua, 1), b = check_integer(lua, 2);
    check_division(lua, a, b, false);
    // The minimum with -1 is answered without `%`, which is undefined when the matching quotient
    // overflows. Otherwise the sign follows the dividend: -7 and 2 give -1.
    push_integer(lua, a == INT64_MIN && b == -1 ? 0 : a % b);
    return 1;
}

// The remainder of floored division (the sign of the divisor).
int integer_mod(lua_State* lua) {
    std::int64_t a = check_integer(lua, 1), b = check_integer(lua, 2);
    check_division(lua, a, b, false);
    std::int64_t remainder = 0;
    if (a != INT64_MIN || b != -1) {
        remainder = a % b;
        // `%` gives the dividend's sign, so a nonzero remainder moves by one divisor when the
        // signs differ: -7 and 2 go from -1 to 1, 7 and -2 from 1 to -1. The two addends have
        // opposite signs, so the sum cannot overflow.
        if (remainder != 0 && (a < 0) != (b < 0)) remainder += b;
    }
    push_integer(lua, remainder);
    return 1;
}

int integer_udiv(lua_State* lua) {
    // Negative integers count as their large unsigned values: -1 divided by 2 gives 2^63 - 1. No
    // quotient can overflow here, so zero is the one divisor refused.
    std::uint64_t a = check_u64(lua, 1), b = check_u64(lua, 2);
    if (b == 0) luaL_error(lua, "division by zero");
    return push_u64(lua, a / b);
}

int integer_urem(lua_State* lua) {
    std::uint64_t a = check_u64(lua, 1), b = check_u64(lua, 2);
    if (b == 0) luaL_error(lua, "division by zero");
    return push_u64(lua, a % b);
}

template <bool Max>
int integer_extreme(lua_State* lua) {
    // The first argument is required, so a call with none raises a type error instead of giving a
    // neutral value.
    std::int64_t result = check_integer(lua, 1);
    for (int i = 2, n = lua_gettop(lua); i <= n; ++i) {
        std::int64_t value = check_integer(lua, i);
        if (Max ? value > result : value < result) result = value;
    }
    push_integer(lua, result);
    return 1;
}

int integer_clamp(lua_State* lua) {
    std::int64_t value = check_integer(lua, 1);
    std::int64_t low = check_integer(lua, 2);
    std::int64_t high = check_integer(lua, 3);
    // Checked first, because with crossed bounds the result would depend on which bound is
    // compared first.
    luaL_argcheck(lua, low <= high, 3, "max must be greater than or equal to min");
    push_integer(lua, value < low ? low : (value > high ? high : value));
    return 1;
}

// band, bor, bxor and btest over every argument (none: their neutral value).
template <class Fold>
std::uint64_t fold(lua_State* lua, std::uint64_t start, Fold step) {
    std::uint64_t result = start;
    // Goes through all arguments even once the result is settled, so a wrong type late in the list
    // still raises.
    for (int i = 1, n = lua_gettop(lua); i <= n; ++i) result = step(result, check_u64(lua, i));
    return result;
}

int integer_band(lua_State* l) {
    // Starts from all ones, which AND leaves unchanged; with no arguments the result is -1.
    return push_u64(l, fold(l, ~0ull, [](auto a, auto b) { return a & b; }));
}
int integer_bor(lua_State* l) {
    return push_u64(l, fold(l, 0ull, [](auto a, auto b) { return a | b; }));
}
int integer_bxor(lua_State* l) {
    return push_u64(l, fold(l, 0ull, [](auto a, auto b) { return a ^ b; }));
}
int integer_bnot(lua_State* l) { return push_u64(l, ~check_u64(l, 1)); }
int integer_btest(lua_State* l) {
    // True when some bit is set in all arguments: 6 and 3 share bit 1, 6 and 1 share none. With no
    // arguments the all-ones start makes it true.
    lua_pushboolean(l, fold(l, ~0ull, [](auto a, auto b) { return a & b; }) != 0);
    return 1;
}

// Comparisons, signed and unsigned.
template <class Compare>
int compare(lua_State* lua, Compare holds) {
    std::int64_t a = check_integer(lua, 1), b = check_integer(lua, 2);
    lua_pushboolean(lua, holds(a, b));
    return 1;
}

int integer_lt(lua_State* l) {
    return compare(l, [](std::int64_t a, std::int64_t b) { return a < b; });
}
int integer_le(lua_State* l) {
    return compare(l, [](std::int64_t a, std::int64_t b) { return a <= b; });
}
int integer_gt(lua_State* l) {
    return compare(l, [](std::int64_t a, std::int64_t b) { return a > b; });
}
int integer_ge(lua_State* l) {
    return compare(l, [](std::int64_t a, std::int64_t b) { return a >= b; });
}
// Reinterprets the bits for the unsigned comparisons, where -1 is the largest value: `ult` of -1
// and 0 is false, while `lt` is true.
std::uint64_t u(std::int64_t v) { return static_cast<std::uint64_t>(v); }
int integer_ult(lua_State* l) {
    return compare(l, [](auto a, auto b) { return u(a) < u(b); });
}
int integer_ule(lua_State* l) {
    return compare(l, [](auto a, auto b) { return u(a) <= u(b); });
}
int integer_ugt(lua_State* l) {
    return compare(l, [](auto a, auto b) { return u(a) > u(b); });
}
int integer_uge(lua_State* l) {
    return compare(l, [](auto a, auto b) { return u(a) >= u(b); });
}

// Shifts by a signed count: a negative count shifts the other way, 64 or more leaves nothing
// (the sign's bits for arshift).
int integer_lshift(lua_State* lua) {
    std::uint64_t n = check_u64(lua, 1);
    std::int64_t by = check_integer(lua, 2);
    // C++ leaves shifts by 64 or more undefined, so they are answered here. This also keeps the
    // minimum away from `-by`, which would overflow.
    if (by < -63 || by > 63) return push_u64(lua, 0);
    return push_u64(lua, by < 0 ? n >> -by : n << by);
}

int integer_rshift(lua_State* lua) {
    std::uint64_t n = check_u64(lua, 1);
    std::int64_t by = check_integer(lua, 2);
    if (by < -63 || by > 63) return push_u64(lua, 0);
    // Shifting the unsigned value fills with zeros: -1 shifted right by 60 gives 15.
    return push_u64(lua, by < 0 ? n << -by : n >> by);
}

int integer_arshift(lua_State* lua) {
    std::int64_t n = check_integer(lua, 1);
    std::int64_t by = check_integer(lua, 2);
    if (by < -63) return push_u64(lua, 0);
    // Every bit has become a copy of the sign: -1 for negative values, otherwise 0.
    if (by > 63) return push_u64(lua, n < 0 ? ~0ull : 0);
    // A negative count shifts left, on the unsigned bits and filling with zeros, as lshift does.
    if (by < 0) return push_u64(lua, u(n) << -by);
    // Kept signed so that the sign fills from the left: -8 by 1 gives -4.
    push_integer(lua, n >> by);
    return 1;
}

int integer_lrotate(lua_State* lua) {
    std::uint64_t n = check_u64(lua, 1);
    // Since 64 divides 2^64, the unsigned remainder also suits negative counts: -1 becomes 63, and
    // 63 to the left is 1 to the right.
    return push_u64(lua, std::rotl(n, static_cast<int>(check_u64(lua, 2) % 64)));
}

int integer_rrotate(lua_State* lua) {
    std::uint64_t n = check_u64(lua, 1);
    return push_u64(lua, std::rotr(n, static_cast<int>(check_u64(lua, 2) % 64)));
}

// The lowest `width` bits set, for widths 1 to 64: 4 gives 15 and 64 gives all ones. Zero would
// shift by 64, which is undefined, so callers run check_field first.
std::uint64_t mask(std::int64_t width) { return ~0ull >> (64 - width); }

// The field [f, f + w) of the arguments from `first` on, checked.
void check_field(lua_State* lua, int first, std::int64_t& field, std::int64_t& width) {
    field = check_integer(lua, first);
    // A missing or nil width means a single bit.
    width = 1;
    if (!lua_isnoneornil(lua, first + 1)) width = check_integer(lua, first + 1);
    luaL_argcheck(lua, 0 <= field && field <= 63, first, "field cannot be negative");
    luaL_argcheck(lua, 0 < width, first + 1, "width must be positive");
    if (field + width > 64) luaL_error(lua, "trying to access non-existent bits");
}

int integer_extract(lua_State* lua) {
    std::uint64_t n = check_u64(lua, 1);
    std::int64_t field = 0, width = 0;
    check_field(lua, 2, field, width);
    // With n = 0xABCD, field 4 and width 8, the shift gives 0xABC and the mask leaves 0xBC.
    return push_u64(lua, (n >> field) & mask(width));
}

int integer_replace(lua_State* lua) {
    std::uint64_t n = check_u64(lua, 1);
    std::uint64_t part = check_u64(lua, 2);
    std::int64_t field = 0, width = 0;
    check_field(lua, 3, field, width);
    std::uint64_t m = mask(width);
    // Clears the field, then puts in the low bits of `part`, whose excess bits are dropped so they
    // cannot spill into neighbours. For n = 0xFFFF, part = 0x12, field 4 and width 4: 0xFF0F, then
    // 0x20 set in it, gives 0xFF2F.
    return push_u64(lua, (n & ~(m << field)) | ((part & m) << field));
}

int integer_countrz(lua_State* lua) {
    // Zero has no set bit and gives 64; 8 gives 3.
    push_integer(lua, std::countr_zero(check_u64(lua, 1)));
    return 1;
}

int integer_countlz(lua_State* lua) {
    // Zero gives 64, 1 gives 63 and any negative value 0.
    push_integer(lua, std::countl_zero(check_u64(lua, 1)));
    return 1;
}

int integer_bswap(lua_State* lua) { return push_u64(lua, std::byteswap(check_u64(lua, 1))); }

// The chunk loader's integer constants: ints(table or nil, high, low, ...) appends the integers
// of each pair of high and low 32 bits to the table (a new one for nil) and gives it.
int integer_constants(lua_State* lua) {
    // The table or nil takes the first slot, so it has to be passed even when there is none; an
    // unpaired last argument is ignored.
    int count = (lua_gettop(lua) - 1) / 2;
    if (!lua_istable(lua, 1)) {
        lua_createtable(lua, count, 0);
        // Puts the new table in slot 1, so the loop finds table and arguments at the same indices
        // in both cases.
        lua_replace(lua, 1);
    }
    // Appending after what is there lets a long list be built over several calls: with three
    // entries present, the first pair goes to index 4.
    int first = static_cast<int>(lua_objlen(lua, 1));
    for (int i = 0; i < count; ++i) {
        // The halves come as plain numbers because a double holds 32 bits exactly but not 64. High
        // 0xFFFFFFFF and low 0xFFFFFFFE join to -2.
        auto high = static_cast<std::uint64_t>(lua_tonumber(lua, 2 * i + 2));
        auto low = static_cast<std::uint64_t>(lua_tonumber(lua, 2 * i + 3));
        push_u64(lua, high << 32 | low);
        lua_rawseti(lua, 1, first + i + 1);
    }
    lua_settop(lua, 1);
    return 1;
}

}  // namespace

namespace detail {

// The interning table and the metatable come first, since push_integer needs both for the two
// limits stored in the library below.
void open_integer(lua_State* lua) {
    lua_newtable(lua);
    lua_newtable(lua);
    // Weak values let an integer that nothing else refers to be collected, so the table does not
    // keep alive every value ever computed.
    lua_pushliteral(lua, "v");
    lua_setfield(lua, -2, "__mode");
    lua_setmetatable(lua, -2);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_integers_key);
    // The metatable gives the type its name and text and words the errors of operators and
    // indexing; concatenation and length fail in the runtime's helpers with Luau's words.
    lua_newtable(lua);
    lua_pushliteral(lua, "integer");
    lua_setfield(lua, -2, "__type");
    set_function(lua, -1, "__tostring", integer_tostring);
    add_value_errors(lua, -1);
    add_arithmetic_errors(lua, -1);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_integer_meta_key);

    const luaL_Reg functions[] = {
        {"create", integer_create},
        {"fromstring", integer_fromstring},
        {"tonumber", integer_tonumber},
        {"neg", integer_neg},
        {"add", integer_add},
        {"sub", integer_sub},
        {"mul", integer_mul},
        {"div", integer_div},
        {"idiv", integer_idiv},
        {"rem", integer_rem},
        {"mod", integer_mod},
        {"udiv", integer_udiv},
        {"urem", integer_urem},
        {"min", integer_extreme<false>},
        {"max", integer_extreme<true>},
        {"clamp", integer_clamp},
        {"band", integer_band},
        {"bor", integer_bor},
        {"bxor", integer_bxor},
        {"bnot", integer_bnot},
        {"btest", integer_btest},
        {"lt", integer_lt},
        {"le", integer_le},
        {"gt", integer_gt},
        {"ge", integer_ge},
        {"ult", integer_ult},
        {"ule", integer_ule},
        {"ugt", integer_ugt},
        {"uge", integer_uge},
        {"lshift", integer_lshift},
        {"rshift", integer_rshift},
        {"arshift", integer_arshift},
        {"lrotate", integer_lrotate},
        {"rrotate", integer_rrotate},
        {"extract", integer_extract},
        {"replace", integer_replace},
        {"countrz", integer_countrz},
        {"countlz", integer_countlz},
        {"bswap", integer_bswap},
    };
    lua_newtable(lua);
    for (const luaL_Reg& entry : functions) set_function(lua, -1, entry.name, entry.func);
    push_integer(lua, INT64_MAX);
    lua_setfield(lua, -2, "maxsigned");
    push_integer(lua, INT64_MIN);
    lua_setfield(lua, -2, "minsigned");
    lua_setglobal(lua, "integer");
}

// Hands the function over on the stack rather than listing it in the `integer` table, so scripts
// do not find it there.
void push_integer_constants(lua_State* lua) { lua_pushcfunction(lua, integer_constants); }

}  // namespace detail
}  // namespace luau
