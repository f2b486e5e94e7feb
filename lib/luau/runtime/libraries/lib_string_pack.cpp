// string.pack, string.unpack and string.packsize: binary layouts described by a format string
// of the options < > = ![n] b B h H l L j J T i[n] I[n] f d n s[n] c<n> z x X<op> and blanks, as
// Luau lays them out (j, J and T are 4 bytes wide, s takes a 4-byte length unless told, and
// whole numbers are taken as the processor converts a number to a 64-bit integer).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/libraries/text_args.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

// Turns Lua values into bytes and back by walking a format string one option at a time. Packing,
// measuring and unpacking each build a Reader over the format and ask it for the next item,
// passing the byte offset reached so far, from which the Reader works out the padding. Byte order
// and the alignment cap live in the Reader, so an option that sets them holds for the items after
// it. Packing and unpacking share one pair of integer routines, which floats and length prefixes
// also go through as raw bits. Work on long texts is charged before it is done.
enum class Kind { Int, Uint, Float, Double, Fixed, Sized, Zstr, Pad, Align, None };

// The longest text a format may describe.
constexpr std::size_t k_most_packed = std::size_t{1} << 30;

// What one option asks for. The size is in bytes: for a length-prefixed string it is the width of
// the prefix, and it is 0 where the option alone fixes no width (z, X and configuration options).
struct Item {
    Kind kind = Kind::None;
    int size = 0;
    int align_padding = 0;
};

// Walks the format between two pointers into the text itself, so the string must stay alive for as
// long as the reader is in use.
struct Reader {
    lua_State* lua;
    const char* at;
    const char* end;
    bool little = true;
    int max_align = 1;  // no alignment until a '!' option asks for it

    bool done() const { return at >= end; }

    // Reads the decimal digits at the cursor, or returns the fallback and consumes nothing when
    // there are none, so "i" and "i4" can share a path.
    int read_number(int fallback) {
        if (at >= end || *at < '0' || *at > '9') return fallback;
        int value = 0;
        // The loop goes on only while the value is at most 214748363, so one more digit gives at
        // most 2147483639 and the int cannot overflow.
        do {
            value = value * 10 + (*at++ - '0');
        } while (at < end && *at >= '0' && *at <= '9' && value <= (INT32_MAX - 9) / 10);
        // A digit still waiting here means the loop stopped at its overflow bound, so the number
        // is refused rather than cut in two and its tail read as an option.
        if (value > static_cast<int>(k_most_packed) || (at < end && *at >= '0' && *at <= '9'))
            luaL_error(lua, "size specifier is too large");
        return value;
    }

    // The range test also covers a written 0: "i0" and "i17" both raise, while a bare "i" takes
    // the fallback.
    int int_size(int fallback) {
        int size = read_number(fallback);
        if (size < 1 || size > 16) {
            luaL_error(lua, "integral size (%d) out of limits [1,16]", size);
        }
        return size;
    }

    // One option (a configuration or a blank gives Kind::None).
    Item option() {
        // Reads without a bounds check, so callers must first make sure that the cursor is before
        // the end.
        char option = *at++;
        switch (option) {
            case 'b':
                return {Kind::Int, 1};
            case 'B':
                return {Kind::Uint, 1};
            case 'h':
                return {Kind::Int, 2};
            case 'H':
                return {Kind::Uint, 2};
            case 'l':
                return {Kind::Int, 8};
            case 'L':
                return {Kind::Uint, 8};
            case 'j':
                return {Kind::Int, 4};
            case 'J':
            case 'T':
                return {Kind::Uint, 4};
            case 'i':
                return {Kind::Int, int_size(4)};
            case 'I':
                return {Kind::Uint, int_size(4)};
            case 'f':
                return {Kind::Float, 4};
            case 'd':
            case 'n':
                return {Kind::Double, 8};
            case 's':
                return {Kind::Sized, int_size(4)};
            case 'z':
                return {Kind::Zstr, 0};
            case 'c': {
                // Digits cannot produce -1, so it marks a missing count. A written zero is
                // accepted: "c0" is a fixed string of no bytes.
                Item item{Kind::Fixed, read_number(-1)};
                if (item.size == -1) luaL_error(lua, "missing size for format option 'c'");
                return item;
            }
            case 'x':
                return {Kind::Pad, 1};
            case 'X':
                return {Kind::Align, 0};
            case ' ':
                break;
            case '<':
            // Native order is treated as little-endian, whatever the host is.
            case '=':
                little = true;
                break;
            case '>':
                little = false;
                break;
            case '!':
                max_align = int_size(8);
                break;
            default:
                luaL_error(lua, "invalid format option '%c'", option);
        }
        return {Kind::None, 0};
    }

    // The next item, with the padding needed before it when `offset` bytes are laid out: an
    // item aligns to its size (X to the size of the option after it, which it takes), at most
    // to the `!` alignment; fixed-size strings never align.
    Item next(std::size_t offset) {
        // Alignment starts from the item's own size. A length-prefixed string therefore aligns by
        // its prefix, and z, with size 0, does not align.
        Item item = option();
        int align = item.size;
        if (item.kind == Kind::Align) {
            if (at >= end) luaL_argerror(lua, 1, "invalid next option for option 'X'");
            // The option after X is consumed for its size alone. The item returned is still the
            // Align one with size 0, so it adds padding but neither takes an argument nor gives a
            // result.
            Item target = option();
            align = target.size;
            // Size 0 covers blanks, configuration options, z and another X, none of which has a
            // width to align to.
            if (target.kind == Kind::Fixed || align == 0)
                luaL_argerror(lua, 1, "invalid next option for option 'X'");
        }
        if (align > 1 && item.kind != Kind::Fixed) {
            // The cap comes before the power-of-two test, so "!2i3" aligns to 2 and passes, while
            // "!4i3" keeps 3 and raises. With the default cap of 1, odd sizes are accepted.
            if (align > max_align) align = max_align;
            if ((align & (align - 1)) != 0)
                luaL_argerror(lua, 1, "format asks for alignment not power of 2");
            // The distance to the next multiple of the alignment. At offset 5 with alignment 4 it
            // is (4 - 1) & 3 = 3; at offset 8 it is (4 - 0) & 3 = 0, where the outer mask turns a
            // full 4 into none.
            item.align_padding = static_cast<int>((align - (offset & (align - 1))) & (align - 1));
        }
        return item;
    }
};

// Lays the bytes out lowest first, then appends them forwards or backwards: 258 in two bytes is 02
// 01 little-endian and 01 02 big-endian.
void put_int(std::string& out, std::uint64_t value, int size, bool little, bool negative) {
    unsigned char bytes[16];
    if (size > 16) size = 16;  // the format reader never gives more
    for (int i = 0; i < size; ++i) {
        // A 64-bit value has no bytes past the eighth, and shifting by 64 or more would be
        // undefined, so wider integers are filled with the sign instead.
        bytes[i] = i < 8 ? static_cast<unsigned char>(value >> (8 * i)) : (negative ? 0xff : 0);
    }
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<char>(bytes[little ? i : size - 1 - i]));
}

// The inverse of put_int. It reads `size` bytes without knowing where the data ends, so callers
// must check the room first.
std::uint64_t get_int(lua_State* lua, const char* data, int size, bool little, bool is_signed) {
    std::uint64_t value = 0;
    for (int i = 0; i < size && i < 8; ++i) {
        auto byte = static_cast<unsigned char>(data[little ? i : size - 1 - i]);
        value |= static_cast<std::uint64_t>(byte) << (8 * i);
    }
    if (size < 8 && is_signed) {
        // Extends the sign bit through the upper bytes: for the single byte 0xFE, 0xFE ^ 0x80 is
        // 0x7E, and less 0x80 that is -2. Eight bytes already fill the value and need no
        // extension.
        std::uint64_t sign = std::uint64_t{1} << (size * 8 - 1);
        value = (value ^ sign) - sign;
    }
    // Bytes past the eighth may only repeat the sign, 0xff for a negative signed value and 0
    // otherwise. Anything else is a number that 64 bits cannot hold.
    for (int i = 8; i < size; ++i) {
        auto byte = static_cast<unsigned char>(data[little ? i : size - 1 - i]);
        unsigned char expected = is_signed && static_cast<std::int64_t>(value) < 0 ? 0xff : 0;
        if (byte != expected)
            luaL_error(lua, "%d-byte integer does not fit into Lua Integer", size);
    }
    return value;
}

// The packed text is built outside the state's heap: it may not outgrow what the state may hold.
void check_size(lua_State* lua, std::size_t size) {
    // A limit of 0 is taken as no limit, which leaves only the fixed maximum.
    std::uint64_t limit = detail::impl_of(lua).memory.limit();
    if (size > k_most_packed || (limit != 0 && size > limit))
        luaL_error(lua, "format result too large");
}

// The reader of a format up to its first zero byte, whose walk is charged by its bytes first.
Reader format_reader(lua_State* lua, const char* format) {
    std::size_t length = std::strlen(format);
    charge(lua, Work::bytes(length));
    return Reader{lua, format, format + length};
}

int string_pack(lua_State* lua) {
    const char* format = detail::check_text(lua, 1);
    Reader reader = format_reader(lua, format);
    std::string out;
    // Argument 1 is the format, so the increment before each read makes the first value argument
    // 2. Options that take no value leave the count alone.
    int arg = 1;
    while (!reader.done()) {
        // The offset is the length of the result so far, so alignment is measured from the start
        // of the packed text.
        Item item = reader.next(out.size());
        out.append(static_cast<std::size_t>(item.align_padding), '\0');
        switch (item.kind) {
            case Kind::Int: {
                std::int64_t value = detail::luau_int64(luaL_checknumber(lua, ++arg));
                // One byte holds -128 to 127. Eight bytes or more hold every 64-bit value, and the
                // shift for the limit would not be valid there.
                if (item.size < 8) {
                    std::int64_t limit = std::int64_t{1} << (item.size * 8 - 1);
                    luaL_argcheck(lua, -limit <= value && value < limit, arg, "integer overflow");
                }
                put_int(out, static_cast<std::uint64_t>(value), item.size, reader.little,
                        value < 0);
                break;
            }
            case Kind::Uint: {
                // A negative number becomes a huge unsigned one, so below eight bytes it fails the
                // range check that follows instead of being cut to its low bytes.
                auto value =
                    static_cast<std::uint64_t>(detail::luau_int64(luaL_checknumber(lua, ++arg)));
                if (item.size < 8)
                    luaL_argcheck(lua, value < (std::uint64_t{1} << (item.size * 8)), arg,
                                  "unsigned overflow");
                put_int(out, value, item.size, reader.little, false);
                break;
            }
            case Kind::Float: {
                float value = static_cast<float>(luaL_checknumber(lua, ++arg));
                std::uint32_t bits;
                // Copying the bits out lets the float go through put_int, which applies the chosen
                // byte order.
                std::memcpy(&bits, &value, 4);
                put_int(out, bits, 4, reader.little, false);
                break;
            }
            case Kind::Double: {
                double value = luaL_checknumber(lua, ++arg);
                std::uint64_t bits;
                std::memcpy(&bits, &value, 8);
                put_int(out, bits, 8, reader.little, false);
                break;
            }
            case Kind::Sized: {
                size_t size = 0;
                const char* text = detail::check_text(lua, ++arg, &size);
                // A one-byte prefix allows texts of up to 255 bytes. The test of the prefix width
                // comes first so that the shift stays below 64.
                luaL_argcheck(lua, item.size >= 8 || size < (std::uint64_t{1} << (item.size * 8)),
                              arg, "string length does not fit in given size");
                put_int(out, size, item.size, reader.little, false);
                charge(lua, Work::bytes(size));
                out.append(text, size);
                break;
            }
            case Kind::Fixed: {
                size_t size = 0;
                const char* text = detail::check_text(lua, ++arg, &size);
                luaL_argcheck(lua, size <= static_cast<size_t>(item.size), arg,
                              "string longer than given size");
                // Checked before appending because a few characters of format, such as
                // "c1000000000", can ask for a huge result whatever the length of the argument.
                check_size(lua, out.size() + static_cast<size_t>(item.size));
                charge(lua, Work::bytes(static_cast<size_t>(item.size)));
                out.append(text, size);
                // The rest of the field is filled with zeros: "abc" under "c5" becomes abc and two
                // zero bytes.
                out.append(static_cast<size_t>(item.size) - size, '\0');
                break;
            }
            case Kind::Zstr: {
                size_t size = 0;
                const char* text = detail::check_text(lua, ++arg, &size);
                // Walked twice: for a zero byte, and into the result.
                charge(lua, Work::bytes(2 * size));
                // strlen stops at the first zero byte, so it falls short of the real length
                // exactly when the text contains one. Such a text would be cut there when
                // unpacked.
                luaL_argcheck(lua, std::strlen(text) == size, arg, "string contains zeros");
                out.append(text, size);
                out.push_back('\0');
                break;
            }
            case Kind::Pad:
                out.push_back('\0');
                break;
            // Nothing more to write: any padding was appended before the switch.
            case Kind::Align:
            case Kind::None:
                break;
        }
        check_size(lua, out.size());
    }
    // The finished text is copied once more into a Lua string, which is charged separately from
    // the copies that built it.
    charge(lua, Work::bytes(out.size()));
    lua_pushlstring(lua, out.data(), out.size());
    return 1;
}

// Adds up padding and sizes without any values, so it refuses the two options whose length depends
// on the text given.
int string_packsize(lua_State* lua) {
    const char* format = detail::check_text(lua, 1);
    Reader reader = format_reader(lua, format);
    std::size_t total = 0;
    while (!reader.done()) {
        Item item = reader.next(total);
        luaL_argcheck(lua, item.kind != Kind::Sized && item.kind != Kind::Zstr, 1,
                      "variable-length format");
        auto size = static_cast<std::size_t>(item.align_padding + item.size);
        // Comparing against the room left avoids overflow in the sum. The subtraction cannot wrap:
        // a fixed string is at most the maximum and has no padding, and other items are a few
        // bytes.
        luaL_argcheck(lua, total <= k_most_packed - size, 1, "format result too large");
        total += size;
    }
    lua_pushnumber(lua, static_cast<lua_Number>(total));
    return 1;
}

// The first zero byte from `at` before `end`, or null: the search is charged block by block
// before each block is read, the first block short, as most such strings are.
const char* charged_find_zero(lua_State* lua, const char* at, const char* end) {
    std::size_t block = 256;
    while (at < end) {
        // The last block is cut to what is left, so the search does not read past the end.
        const std::size_t size = std::min(block, static_cast<std::size_t>(end - at));
        charge(lua, Work::bytes(size));
        if (const void* zero = std::memchr(at, '\0', size)) return static_cast<const char*>(zero);
        at += size;
        block = TextCharge::k_block;
    }
    return nullptr;
}

int string_unpack(lua_State* lua) {
    const char* format = detail::check_text(lua, 1);
    size_t data_length = 0;
    const char* data = detail::check_text(lua, 2, &data_length);
    // A position counts from the end when negative; one before the start reads from the start.
    std::int64_t start = lua_isnoneornil(lua, 3) ? 1 : detail::check_luau_int(lua, 3);
    // With 5 bytes of data, -1 becomes 5, the last byte, and -5 becomes 1. For -6 the result is 0,
    // which the next step raises to 1.
    if (start < 0) {
        start = static_cast<std::uint64_t>(-start) > data_length
                    ? 0
                    : static_cast<std::int64_t>(data_length) + start + 1;
    }
    if (start < 1) start = 1;
    // One past the last byte is allowed, so a call can start where the previous one ended, even
    // when no data is left.
    luaL_argcheck(lua, static_cast<size_t>(start) <= data_length + 1, 3,
                  "initial position out of string");
    std::size_t position = static_cast<std::size_t>(start - 1);
    Reader reader = format_reader(lua, format);
    int results = 0;
    // Raises unless that many bytes remain at the current position. The first test keeps the
    // subtraction in the second from wrapping below zero.
    auto need = [&](std::size_t bytes) {
        if (bytes > data_length || position > data_length - bytes) {
            luaL_argerror(lua, 2, "data string too short");
        }
    };
    while (!reader.done()) {
        // The position counts from the start of the data, not from the starting argument, so
        // alignment agrees with packing only when the packed text begins at an aligned offset.
        Item item = reader.next(position);
        need(static_cast<std::size_t>(item.align_padding));
        position += static_cast<std::size_t>(item.align_padding);
        // Room for this item's value and for the final position pushed after the loop.
        luaL_checkstack(lua, 2, "too many results");
        switch (item.kind) {
            case Kind::Int:
            case Kind::Uint: {
                need(static_cast<std::size_t>(item.size));
                std::uint64_t bits =
                    get_int(lua, data + position, item.size, reader.little, item.kind == Kind::Int);
                // The same bits are read as signed or unsigned before they become a double, so
                // eight 0xff bytes give -1 or about 1.8e19. Whole numbers beyond 2^53 may be
                // rounded.
                lua_Number value = item.kind == Kind::Int
                                       ? static_cast<lua_Number>(static_cast<std::int64_t>(bits))
                                       : static_cast<lua_Number>(bits);
                lua_pushnumber(lua, value);
                ++results;
                break;
            }
            case Kind::Float: {
                need(4);
                auto bits = static_cast<std::uint32_t>(
                    get_int(lua, data + position, 4, reader.little, false));
                float value;
                std::memcpy(&value, &bits, 4);
                lua_pushnumber(lua, value);
                ++results;
                break;
            }
            case Kind::Double: {
                need(8);
                std::uint64_t bits = get_int(lua, data + position, 8, reader.little, false);
                double value;
                std::memcpy(&value, &bits, 8);
                lua_pushnumber(lua, value);
                ++results;
                break;
            }
            case Kind::Sized: {
                need(static_cast<std::size_t>(item.size));
                std::uint64_t size = get_int(lua, data + position, item.size, reader.little, false);
                // The cursor moves past the prefix first, so that the length read from the data is
                // checked against the bytes that really follow it.
                position += static_cast<std::size_t>(item.size);
                need(static_cast<std::size_t>(size));
                charge(lua, Work::bytes(static_cast<std::uint64_t>(size)));
                lua_pushlstring(lua, data + position, static_cast<size_t>(size));
                position += static_cast<std::size_t>(size);
                // The prefix is already passed, and the shared step after the switch would count
                // it again. For "s1" on a byte 3 and then abc, the position goes 0, 1, 4 and stays
                // there.
                item.size = 0;
                ++results;
                break;
            }
            case Kind::Fixed:
                need(static_cast<std::size_t>(item.size));
                charge(lua, Work::bytes(static_cast<std::uint64_t>(item.size)));
                lua_pushlstring(lua, data + position, static_cast<size_t>(item.size));
                ++results;
                break;
            case Kind::Zstr: {
                const char* zero = charged_find_zero(lua, data + position, data + data_length);
                if (zero == nullptr) luaL_argerror(lua, 2, "unfinished string for format 'z'");
                std::size_t size = static_cast<std::size_t>(zero - (data + position));
                // The search was charged as it ran; this pays for the copy.
                charge(lua, Work::bytes(size));
                lua_pushlstring(lua, data + position, size);
                // Skips the text and its zero byte. The item's size is 0, so the shared step adds
                // nothing.
                position += size + 1;
                ++results;
                break;
            }
            case Kind::Pad:
                // Gives no result; the shared step moves past the byte whatever its value.
                need(1);
                break;
            case Kind::Align:
            case Kind::None:
                break;
        }
        position += static_cast<std::size_t>(item.size);
    }
    // The last result is the one-based position of the first unread byte, fit to pass as the third
    // argument of the next call: "B" on a single byte gives its value and 2.
    lua_pushnumber(lua, static_cast<lua_Number>(position + 1));
    return results + 1;
}

}  // namespace

namespace detail {

// Works on the existing global `string` table, so the string library must be open before this
// runs. The final pop leaves the stack as it was found.
void open_string_pack(lua_State* lua) {
    lua_getglobal(lua, "string");
    set_function(lua, -1, "pack", string_pack);
    set_function(lua, -1, "packsize", string_packsize);
    set_function(lua, -1, "unpack", string_unpack);
    lua_pop(lua, 1);
}

}  // namespace detail
}  // namespace luau
