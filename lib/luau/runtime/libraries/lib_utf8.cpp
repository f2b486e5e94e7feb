// utf8: char, charpattern, codes, codepoint, len and offset over UTF-8 byte strings.

#include <algorithm>
#include <string>

#include "lib/base/text.h"
#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/libraries/text_args.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

constexpr char32_t k_max_code = 0x10FFFF;

// Decodes one character at `at`; returns its length in bytes, or 0 when the bytes are no
// well-formed UTF-8 (overlong forms, surrogates, stray continuation bytes and values past
// U+10FFFF included).
int decode(const unsigned char* at, const unsigned char* end, char32_t& code) {
    unsigned char first = at[0];
    if (first < 0x80) {
        code = first;
        return 1;
    }
    int length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
    if (length == 0 || first >= 0xF8 || end - at < length) return 0;
    char32_t value = first & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (at[i] & 0x3F);
    }
    static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > k_max_code) return 0;
    // Surrogate halves have no place in UTF-8.
    if (value >= 0xD800 && value <= 0xDFFF) return 0;
    code = value;
    return length;
}

// A 1-based position argument, negative counting from the end.
lua_Integer position(lua_Integer pos, size_t length) {
    if (pos >= 0) return pos;
    if (static_cast<size_t>(-pos) > length) return 0;
    return static_cast<lua_Integer>(length) + pos + 1;
}

int utf8_char(lua_State* lua) {
    int count = lua_gettop(lua);
    std::string out;
    for (int i = 1; i <= count; ++i) {
        lua_Integer code = detail::check_int(lua, i);
        luaL_argcheck(lua, code >= 0 && code <= static_cast<lua_Integer>(k_max_code), i,
                      "value out of range");
        base::append_utf8(out, static_cast<char32_t>(code));
    }
    lua_pushlstring(lua, out.data(), out.size());
    return 1;
}

int utf8_codepoint(lua_State* lua) {
    size_t length = 0;
    const auto* text = reinterpret_cast<const unsigned char*>(detail::check_text(lua, 1, &length));
    lua_Integer first = position(detail::opt_int(lua, 2, 1), length);
    lua_Integer last = position(detail::opt_int(lua, 3, static_cast<int>(first)), length);
    luaL_argcheck(lua, first >= 1, 2, "out of range");
    luaL_argcheck(lua, last <= static_cast<lua_Integer>(length), 3, "out of range");
    if (first > last) return 0;
    int results = 0;
    const unsigned char* at = text + first - 1;
    const unsigned char* stop = text + last;
    charge(lua, Work::bytes(static_cast<std::uint64_t>(last - first + 1)));
    while (at < stop) {
        char32_t code = 0;
        int size = decode(at, text + length, code);
        if (size == 0) luaL_error(lua, "invalid UTF-8 code");
        luaL_checkstack(lua, 1, "string slice too long");
        lua_pushinteger(lua, static_cast<lua_Integer>(code));
        ++results;
        at += size;
    }
    return results;
}

int utf8_len(lua_State* lua) {
    size_t length = 0;
    const auto* text = reinterpret_cast<const unsigned char*>(detail::check_text(lua, 1, &length));
    lua_Integer first = position(detail::opt_int(lua, 2, 1), length);
    lua_Integer last = position(detail::opt_int(lua, 3, -1), length);
    luaL_argcheck(lua, first >= 1 && first <= static_cast<lua_Integer>(length) + 1, 2,
                  "initial position out of string");
    luaL_argcheck(lua, last <= static_cast<lua_Integer>(length), 3, "final position out of string");
    lua_Integer count = 0;
    lua_Integer at = first - 1;
    // Walked in blocks, each spent before it is walked.
    constexpr lua_Integer block = TextCharge::k_block;
    while (at < last) {
        lua_Integer block_end = std::min(last, at + block);
        charge(lua, Work::bytes(static_cast<std::uint64_t>(block_end - at)));
        while (at < block_end) {
            char32_t code = 0;
            int size = decode(text + at, text + length, code);
            if (size == 0) {
                lua_pushnil(lua);
                lua_pushinteger(lua, at + 1);
                return 2;
            }
            at += size;
            ++count;
        }
    }
    lua_pushinteger(lua, count);
    return 1;
}

bool is_continuation(const char* text, lua_Integer at) { return (text[at] & 0xC0) == 0x80; }

int utf8_offset(lua_State* lua) {
    size_t length = 0;
    const char* text = detail::check_text(lua, 1, &length);
    lua_Integer n = detail::check_int(lua, 2);
    lua_Integer fallback = n >= 0 ? 1 : static_cast<lua_Integer>(length) + 1;
    lua_Integer at = position(detail::opt_int(lua, 3, fallback), length) - 1;
    auto size = static_cast<lua_Integer>(length);
    luaL_argcheck(lua, at >= 0 && at <= size, 3, "position out of range");
    // The walk covers at most |n| characters of the text.
    lua_Integer characters = n < 0 ? -n : n;
    charge(lua, Work::bytes(static_cast<std::uint64_t>(std::min(size, 4 * characters + 4))));
    if (n == 0) {
        while (at > 0 && at < size && is_continuation(text, at)) --at;
    } else {
        if (at < size && is_continuation(text, at))
            luaL_error(lua, "initial position is a continuation byte");
        if (n < 0) {
            while (n < 0 && at > 0) {
                do {
                    --at;
                } while (at > 0 && is_continuation(text, at));
                ++n;
            }
        } else {
            --n;
            while (n > 0 && at < size) {
                do {
                    ++at;
                } while (at < size && is_continuation(text, at));
                --n;
            }
        }
    }
    if (n == 0) {
        lua_pushinteger(lua, at + 1);
    } else {
        lua_pushnil(lua);
    }
    return 1;
}

int codes_step(lua_State* lua) {
    size_t length = 0;
    const auto* text = reinterpret_cast<const unsigned char*>(detail::check_text(lua, 1, &length));
    // The control value is read as Luau reads one that may be anything: 0 unless a number.
    lua_Integer at = (lua_isnumber(lua, 2) ? detail::check_luau_int(lua, 2) : 0) - lua_Integer{1};
    if (at < 0) {
        at = 0;
    } else if (at < static_cast<lua_Integer>(length)) {
        ++at;
        // A control value inside a long run of continuation bytes walks the run: charged a
        // block at a time past its first KiB, before each block is read.
        lua_Integer charged = at + lua_Integer{detail::k_bytes_per_check};
        while (at < static_cast<lua_Integer>(length) && (text[at] & 0xC0) == 0x80) {
            if (at == charged) {
                charge(lua, Work::bytes(TextCharge::k_block));
                charged += TextCharge::k_block;
            }
            ++at;
        }
    }
    if (at >= static_cast<lua_Integer>(length)) return 0;
    char32_t code = 0;
    auto size = static_cast<std::size_t>(decode(text + at, text + length, code));
    // A character must not be followed by a stray continuation byte.
    bool stray = size != 0 && static_cast<std::size_t>(at) + size < length &&
                 (text[at + size] & 0xC0) == 0x80;
    if (size == 0 || stray) luaL_error(lua, "invalid UTF-8 code");
    lua_pushinteger(lua, at + 1);
    lua_pushinteger(lua, static_cast<lua_Integer>(code));
    return 2;
}

int utf8_codes(lua_State* lua) {
    detail::check_text(lua, 1);
    lua_pushcfunction(lua, codes_step);
    lua_pushvalue(lua, 1);
    lua_pushinteger(lua, 0);
    return 3;
}

}  // namespace

namespace detail {

void open_utf8(lua_State* lua) {
    lua_newtable(lua);
    set_function(lua, -1, "char", utf8_char);
    set_function(lua, -1, "codepoint", utf8_codepoint);
    set_function(lua, -1, "len", utf8_len);
    set_function(lua, -1, "offset", utf8_offset);
    set_function(lua, -1, "codes", utf8_codes);
    // The pattern matcher takes zero bytes, so the class starts at one as Luau's does.
    static constexpr char pattern[] = "[\0-\x7F\xC2-\xF4][\x80-\xBF]*";
    lua_pushlstring(lua, pattern, sizeof pattern - 1);
    lua_setfield(lua, -2, "charpattern");
    lua_setglobal(lua, "utf8");
}

}  // namespace detail
}  // namespace luau
