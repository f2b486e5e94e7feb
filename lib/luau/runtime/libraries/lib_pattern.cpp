// string.find, string.match, string.gmatch and string.gsub with Luau's patterns: subjects and
// patterns may hold zero bytes, matching spends the CPU budget as it goes (a pattern can take
// exponential time), and its recursion is bounded ("pattern too complex").

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/number_format.h"
#include "lib/luau/runtime/libraries/text_args.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

constexpr int k_max_captures = 32;
constexpr int k_max_depth = 200;
constexpr std::ptrdiff_t k_unfinished = -1;
constexpr std::ptrdiff_t k_position = -2;
constexpr std::string_view k_specials = "^$*+?.([%-";
// Sets up to this long are a step's work to read; longer ones are charged by their bytes.
constexpr std::ptrdiff_t k_short_set = 32;

int uchar(char c) { return static_cast<unsigned char>(c); }

// Only the captures below the matcher's level are ever read: they start uninitialized, as a
// matcher is made for every call.
struct Capture {
    const char* start;
    std::ptrdiff_t length;  ///< or k_unfinished / k_position
};

// The classes of `%a`, `%d` ... as bits, read from <cctype> once (the C locale's), so that a
// class test is a table read rather than a call into the C library.
enum ClassBit : std::uint16_t {
    k_alpha = 1 << 0,
    k_cntrl = 1 << 1,
    k_digit = 1 << 2,
    k_graph = 1 << 3,
    k_lower = 1 << 4,
    k_punct = 1 << 5,
    k_space = 1 << 6,
    k_upper = 1 << 7,
    k_alnum = 1 << 8,
    k_xdigit = 1 << 9,
    k_zero = 1 << 10,
};

struct ClassTable {
    std::uint16_t of_char[256] = {};
    std::uint16_t of_letter[256] = {};  ///< the bit a class letter (lower case) stands for
    ClassTable() {
        for (int c = 0; c < 256; ++c) {
            of_char[c] = static_cast<std::uint16_t>(
                (std::isalpha(c) ? k_alpha : 0) | (std::iscntrl(c) ? k_cntrl : 0) |
                (std::isdigit(c) ? k_digit : 0) | (std::isgraph(c) ? k_graph : 0) |
                (std::islower(c) ? k_lower : 0) | (std::ispunct(c) ? k_punct : 0) |
                (std::isspace(c) ? k_space : 0) | (std::isupper(c) ? k_upper : 0) |
                (std::isalnum(c) ? k_alnum : 0) | (std::isxdigit(c) ? k_xdigit : 0) |
                (c == 0 ? k_zero : 0));
        }
        const std::pair<char, ClassBit> letters[] = {
            {'a', k_alpha}, {'c', k_cntrl},  {'d', k_digit}, {'g', k_graph},
            {'l', k_lower}, {'p', k_punct},  {'s', k_space}, {'u', k_upper},
            {'w', k_alnum}, {'x', k_xdigit}, {'z', k_zero}};
        for (auto [letter, bit] : letters) of_letter[static_cast<unsigned char>(letter)] = bit;
    }
};

const ClassTable k_classes;

class Matcher {
  public:
    Matcher(lua_State* lua, std::string_view subject, std::string_view pattern)
        : lua_(lua),
          begin_(subject.data()),
          end_(subject.data() + subject.size()),
          pattern_end_(pattern.data() + pattern.size()),
          steps_(lua) {
        // A long pattern is read at least once, however soon the match ends (a short one is a
        // step's work, which the steps count).
        if (pattern.size() >= detail::k_bytes_per_check) charge(lua, Work::bytes(pattern.size()));
    }

    /// The end of a match of the pattern from `p` on at `s`, or null.
    const char* run(const char* s, const char* p) {
        level_ = 0;
        depth_ = k_max_depth;
        return match(s, p);
    }

    int level() const { return level_; }
    const char* begin() const { return begin_; }
    const char* end() const { return end_; }
    void step() { steps_.step(); }
    /// Counts `bytes` of text copied into a result, a step per byte (a check per KiB).
    void step_bytes(std::size_t bytes) {
        constexpr std::size_t most = std::size_t{1} << 30;
        if (bytes > 0) steps_.step(static_cast<std::uint32_t>(std::min(bytes, most)));
    }

    /// Pushes capture `i` (the whole match `s`..`e` when there are none and `i` is 0).
    void push_capture(int i, const char* s, const char* e) {
        if (i >= level_) {
            if (i != 0) luaL_error(lua_, "invalid capture index");
            lua_pushlstring(lua_, s, static_cast<size_t>(e - s));
            return;
        }
        const Capture& c = captures_[i];
        if (c.length == k_unfinished) luaL_error(lua_, "unfinished capture");
        if (c.length == k_position) {
            lua_pushnumber(lua_, static_cast<double>(c.start - begin_ + 1));
            return;
        }
        lua_pushlstring(lua_, c.start, static_cast<size_t>(c.length));
    }

    /// Pushes every capture, or the whole match when `s` is given and there are none.
    int push_captures(const char* s, const char* e) {
        int count = level_ == 0 && s != nullptr ? 1 : level_;
        luaL_checkstack(lua_, count, "too many captures");
        for (int i = 0; i < count; ++i) push_capture(i, s, e);
        return count;
    }

  private:
    const char* item_end(const char* p) {
        char c = *p++;
        if (c == '%') {
            if (p >= pattern_end_) luaL_error(lua_, "malformed pattern (ends with '%%')");
            return p + 1;
        }
        if (c == '[') {
            const char* start = p;
            if (p < pattern_end_ && *p == '^') ++p;
            // The first character of a set is itself even when it is ']'.
            do {
                if (p >= pattern_end_) luaL_error(lua_, "malformed pattern (missing ']')");
                if (*p++ == '%' && p < pattern_end_) ++p;
            } while (p >= pattern_end_ || *p != ']');
            // A long set is read again at every step that meets it: a step's worth of its bytes
            // at a time, and as much again for the test of a character against it.
            if (p - start > k_short_set) charge_set(p - start);
            return p + 1;
        }
        return p;
    }

    // The steps that reading a set of `length` bytes is worth (a step per 8 bytes); short sets
    // are a step's work.
    static std::uint32_t set_steps(std::ptrdiff_t length) {
        constexpr std::ptrdiff_t bytes_per_step = 8;
        constexpr std::ptrdiff_t most = std::ptrdiff_t{1} << 30;
        return static_cast<std::uint32_t>(std::min(length, most) / bytes_per_step);
    }
    [[gnu::noinline]] void charge_set(std::ptrdiff_t length) { steps_.step(2 * set_steps(length)); }
    // The steps of one test of a character against the item from `p` to `ep`.
    static std::uint32_t item_steps(const char* p, const char* ep) {
        return *p == '[' ? 1 + set_steps(ep - p) : 1;
    }

    static bool in_class(int c, int cl) {
        bool upper = cl >= 'A' && cl <= 'Z';
        std::uint16_t bit = k_classes.of_letter[upper ? cl + ('a' - 'A') : cl];
        if (bit == 0) return cl == c;
        bool found = (k_classes.of_char[c] & bit) != 0;
        return upper ? !found : found;
    }

    // `p` is the set's '[', `last` its ']'.
    static bool in_set(int c, const char* p, const char* last) {
        bool wanted = true;
        if (*++p == '^') {
            wanted = false;
            ++p;
        }
        while (p < last) {
            if (*p == '%' && p + 1 < last) {
                if (in_class(c, uchar(p[1]))) return wanted;
                p += 2;
            } else if (p + 2 < last && p[1] == '-') {
                if (uchar(p[0]) <= c && c <= uchar(p[2])) return wanted;
                p += 3;
            } else {
                if (uchar(*p) == c) return wanted;
                ++p;
            }
        }
        return !wanted;
    }

    bool single(const char* s, const char* p, const char* ep) const {
        if (s >= end_) return false;
        int c = uchar(*s);
        switch (*p) {
            case '.':
                return true;
            case '%':
                return in_class(c, uchar(p[1]));
            case '[':
                return in_set(c, p, ep - 1);
            default:
                return uchar(*p) == c;
        }
    }

    const char* match(const char* s, const char* p) {
        if (depth_-- == 0) luaL_error(lua_, "pattern too complex");
        const char* result = match_here(s, p);
        ++depth_;
        return result;
    }

    const char* match_here(const char* s, const char* p) {
        for (;;) {
            steps_.step();
            if (p == pattern_end_) return s;
            switch (*p) {
                case '(':
                    if (p + 1 < pattern_end_ && p[1] == ')')
                        return open_capture(s, p + 2, k_position);
                    return open_capture(s, p + 1, k_unfinished);
                case ')':
                    return close_capture(s, p + 1);
                case '$':
                    if (p + 1 == pattern_end_) return s == end_ ? s : nullptr;
                    break;
                case '%':
                    if (p + 1 >= pattern_end_) break;  // item_end reports it
                    if (p[1] == 'b') {
                        s = balance(s, p + 2);
                        if (s == nullptr) return nullptr;
                        p += 4;
                        continue;
                    }
                    if (p[1] == 'f') {
                        p += 2;
                        if (p >= pattern_end_ || *p != '[')
                            luaL_error(lua_, "missing '[' after '%%f' in pattern");
                        const char* ep = item_end(p);
                        int previous = s == begin_ ? 0 : uchar(s[-1]);
                        int current = s < end_ ? uchar(*s) : 0;
                        if (in_set(previous, p, ep - 1) || !in_set(current, p, ep - 1))
                            return nullptr;
                        p = ep;
                        continue;
                    }
                    if (std::isdigit(uchar(p[1]))) {
                        s = back_reference(s, uchar(p[1]));
                        if (s == nullptr) return nullptr;
                        p += 2;
                        continue;
                    }
                    break;
                default:
                    break;
            }
            const char* ep = item_end(p);
            bool matched = single(s, p, ep);
            if (ep < pattern_end_) {
                switch (*ep) {
                    case '?': {
                        if (matched) {
                            if (const char* r = match(s + 1, ep + 1)) return r;
                        }
                        p = ep + 1;
                        continue;
                    }
                    case '+':
                        return matched ? longest(s + 1, p, ep) : nullptr;
                    case '*':
                        return longest(s, p, ep);
                    case '-':
                        return shortest(s, p, ep);
                    default:
                        break;
                }
            }
            if (!matched) return nullptr;
            ++s;
            p = ep;
        }
    }

    const char* longest(const char* s, const char* p, const char* ep) {
        std::ptrdiff_t count = 0;
        const std::uint32_t steps = item_steps(p, ep);
        while (single(s + count, p, ep)) {
            steps_.step(steps);
            ++count;
        }
        for (; count >= 0; --count) {
            if (const char* r = match(s + count, ep + 1)) return r;
        }
        return nullptr;
    }

    const char* shortest(const char* s, const char* p, const char* ep) {
        const std::uint32_t steps = item_steps(p, ep);
        for (;;) {
            if (const char* r = match(s, ep + 1)) return r;
            steps_.step(steps);
            if (!single(s, p, ep)) return nullptr;
            ++s;
        }
    }

    const char* open_capture(const char* s, const char* p, std::ptrdiff_t what) {
        if (level_ >= k_max_captures) luaL_error(lua_, "too many captures");
        captures_[level_] = {s, what};
        ++level_;
        const char* r = match(s, p);
        if (r == nullptr) --level_;
        return r;
    }

    const char* close_capture(const char* s, const char* p) {
        int open = -1;
        for (int i = level_ - 1; i >= 0; --i) {
            if (captures_[i].length == k_unfinished) {
                open = i;
                break;
            }
        }
        if (open < 0) luaL_error(lua_, "invalid pattern capture");
        captures_[open].length = s - captures_[open].start;
        const char* r = match(s, p);
        if (r == nullptr) captures_[open].length = k_unfinished;
        return r;
    }

    const char* balance(const char* s, const char* p) {
        if (p + 1 >= pattern_end_)
            luaL_error(lua_, "malformed pattern (missing arguments to '%%b')");
        if (s >= end_ || *s != p[0]) return nullptr;
        char open = p[0], close = p[1];
        int depth = 1;
        while (++s < end_) {
            steps_.step();
            if (*s == close) {
                if (--depth == 0) return s + 1;
            } else if (*s == open) {
                ++depth;
            }
        }
        return nullptr;
    }

    const char* back_reference(const char* s, int digit) {
        int i = digit - '1';
        if (i < 0 || i >= level_ || captures_[i].length == k_unfinished)
            luaL_error(lua_, "invalid capture index %%%d", i + 1);
        std::ptrdiff_t length = captures_[i].length;
        if (length < 0 || end_ - s < length) return nullptr;
        charge(lua_, Work::bytes(static_cast<std::uint64_t>(length)));
        if (std::memcmp(captures_[i].start, s, static_cast<size_t>(length)) != 0) return nullptr;
        return s + length;
    }

    lua_State* lua_;
    const char* begin_;
    const char* end_;
    const char* pattern_end_;
    int level_ = 0;
    int depth_ = k_max_depth;
    Capture captures_[k_max_captures];
    StepCharge steps_;
};

std::string_view check_text(lua_State* lua, int arg) {
    size_t length = 0;
    const char* text = detail::check_text(lua, arg, &length);
    return {text, length};
}

// A start position as Luau takes it: negative from the end, at least 1.
std::size_t start_position(lua_State* lua, int arg, std::size_t length) {
    // A 32-bit integer as Luau reads one (out of range: the smallest), counted from the end
    // when negative.
    double init = lua_isnoneornil(lua, arg) ? 1 : detail::check_luau_int(lua, arg);
    if (init < 0) init = static_cast<double>(length) + init + 1;
    if (init < 1) init = 1;
    if (init > static_cast<double>(length) + 1) return length + 1;
    return static_cast<std::size_t>(init);
}

int find_or_match(lua_State* lua, bool find) {
    std::string_view subject = check_text(lua, 1);
    std::string_view pattern = check_text(lua, 2);
    double wanted = lua_isnoneornil(lua, 3) ? 1 : detail::check_luau_int(lua, 3);
    std::size_t init = start_position(lua, 3, subject.size());
    if (wanted > static_cast<double>(subject.size()) + 1) {
        lua_pushnil(lua);
        return 1;
    }
    bool plain = find && (lua_toboolean(lua, 4) ||
                          pattern.find_first_of(k_specials) == std::string_view::npos);
    if (plain) {
        // The C library's search takes time linear in the subject and the needle for needles
        // past 256 bytes, and compares at most the needle at each position for shorter ones:
        // charged before the search for all it may read, the subject from the start position
        // once, and once more per 32 bytes of a short needle.
        std::size_t rest = subject.size() - (init - 1);
        std::size_t passes = pattern.size() > 256 ? 1 : 1 + pattern.size() / 32;
        charge(lua, Work::bytes(rest * passes + pattern.size()));
        std::size_t at = std::string_view::npos;
        if (pattern.empty()) {
            at = init - 1;
        } else if (const void* found = memmem(subject.data() + (init - 1), rest, pattern.data(),
                                              pattern.size())) {
            at = static_cast<std::size_t>(static_cast<const char*>(found) - subject.data());
        }
        if (at == std::string_view::npos) {
            lua_pushnil(lua);
            return 1;
        }
        lua_pushnumber(lua, static_cast<double>(at + 1));
        lua_pushnumber(lua, static_cast<double>(at + pattern.size()));
        return 2;
    }
    bool anchor = pattern.starts_with('^');
    if (anchor) pattern.remove_prefix(1);
    Matcher matcher(lua, subject, pattern);
    const char* s = subject.data() + init - 1;
    do {
        if (const char* e = matcher.run(s, pattern.data())) {
            if (!find) return matcher.push_captures(s, e);
            lua_pushnumber(lua, static_cast<double>(s - subject.data() + 1));
            lua_pushnumber(lua, static_cast<double>(e - subject.data()));
            return matcher.push_captures(nullptr, nullptr) + 2;
        }
        matcher.step();
    } while (s++ < matcher.end() && !anchor);
    lua_pushnil(lua);
    return 1;
}

int string_find(lua_State* lua) { return find_or_match(lua, true); }
int string_match(lua_State* lua) { return find_or_match(lua, false); }

int gmatch_step(lua_State* lua) {
    std::string_view subject = check_text(lua, lua_upvalueindex(1));
    std::string_view pattern = check_text(lua, lua_upvalueindex(2));
    auto position = static_cast<std::size_t>(lua_tonumber(lua, lua_upvalueindex(3)));
    Matcher matcher(lua, subject, pattern);
    for (const char* s = subject.data() + position; s <= matcher.end(); ++s) {
        if (const char* e = matcher.run(s, pattern.data())) {
            // An empty match moves on by one, so that the iteration ends.
            std::size_t next = static_cast<std::size_t>(e - subject.data());
            if (e == s) ++next;
            lua_pushnumber(lua, static_cast<double>(next));
            lua_replace(lua, lua_upvalueindex(3));
            return matcher.push_captures(s, e);
        }
        matcher.step();
    }
    return 0;
}

int string_gmatch(lua_State* lua) {
    check_text(lua, 1);
    check_text(lua, 2);
    lua_settop(lua, 2);
    lua_pushnumber(lua, 0);
    lua_pushcclosure(lua, gmatch_step, 3);
    return 1;
}

// Adds the text of a replacement value (a string or a number) to the buffer; false and nil keep
// the match.
void add_replacement(lua_State* lua, luaL_Buffer& buffer, Matcher& matcher, const char* s,
                     const char* e) {
    if (!lua_toboolean(lua, -1)) {
        lua_pop(lua, 1);
        lua_pushlstring(lua, s, static_cast<size_t>(e - s));
    } else if (lua_type(lua, -1) == LUA_TNUMBER) {
        std::string text = format_number(lua_tonumber(lua, -1));
        lua_pop(lua, 1);
        lua_pushlstring(lua, text.data(), text.size());
    } else if (lua_type(lua, -1) != LUA_TSTRING) {
        luaL_error(lua, "invalid replacement value (a %s)", luaL_typename(lua, -1));
    }
    matcher.step_bytes(lua_objlen(lua, -1));
    luaL_addvalue(&buffer);
}

void add_match(lua_State* lua, luaL_Buffer& buffer, Matcher& matcher, const char* s,
               const char* e) {
    switch (lua_type(lua, 3)) {
        case LUA_TFUNCTION: {
            lua_pushvalue(lua, 3);
            int count = matcher.push_captures(s, e);
            lua_call(lua, count, 1);
            add_replacement(lua, buffer, matcher, s, e);
            return;
        }
        case LUA_TTABLE:
            matcher.push_capture(0, s, e);
            lua_gettable(lua, 3);
            add_replacement(lua, buffer, matcher, s, e);
            return;
        default: {
            size_t length = 0;
            const char* text = lua_tolstring(lua, 3, &length);
            matcher.step_bytes(length);
            for (size_t i = 0; i < length; ++i) {
                char c = text[i];
                if (c != '%') {
                    luaL_addchar(&buffer, c);
                    continue;
                }
                ++i;
                char d = i < length ? text[i] : '\0';
                if (d == '%') {
                    luaL_addchar(&buffer, '%');
                } else if (d >= '0' && d <= '9') {
                    if (d == '0')
                        lua_pushlstring(lua, s, static_cast<size_t>(e - s));
                    else
                        matcher.push_capture(d - '1', s, e);
                    add_replacement(lua, buffer, matcher, s, e);
                } else {
                    luaL_error(lua, "invalid use of '%%' in replacement string");
                }
            }
        }
    }
}

int string_gsub(lua_State* lua) {
    std::string_view subject = check_text(lua, 1);
    std::string_view pattern = check_text(lua, 2);
    int kind = lua_type(lua, 3);
    if (kind == LUA_TNONE)
        luaL_error(lua, "missing argument #3 to 'gsub' (string/function/table expected)");
    if (kind != LUA_TNUMBER && kind != LUA_TSTRING && kind != LUA_TFUNCTION && kind != LUA_TTABLE) {
        std::string got = type_name(lua, 3);
        luaL_error(lua, "invalid argument #3 to 'gsub' (string/function/table expected, got %s)",
                   got.c_str());
    }
    if (kind == LUA_TNUMBER) {
        std::string text = format_number(lua_tonumber(lua, 3));
        lua_pushlstring(lua, text.data(), text.size());
        lua_replace(lua, 3);
    }
    // The most replacements: a 32-bit integer as Luau reads one (2.5 allows two).
    double most = lua_isnoneornil(lua, 4) ? static_cast<double>(subject.size()) + 1
                                          : detail::check_luau_int(lua, 4);
    lua_settop(lua, 3);
    bool anchor = pattern.starts_with('^');
    if (anchor) pattern.remove_prefix(1);
    // A replacement function, or a table's __index, runs as a call of this native function.
    bool calls = kind == LUA_TFUNCTION || kind == LUA_TTABLE;
    if (calls) detail::enter_native_call(lua);
    Matcher matcher(lua, subject, pattern);
    luaL_Buffer buffer;
    luaL_buffinit(lua, &buffer);
    const char* s = subject.data();
    double count = 0;
    while (count < most) {
        const char* e = matcher.run(s, pattern.data());
        if (e != nullptr) {
            ++count;
            add_match(lua, buffer, matcher, s, e);
        }
        matcher.step();
        if (e != nullptr && e > s) {
            s = e;
        } else if (s < matcher.end()) {
            luaL_addchar(&buffer, *s++);
        } else {
            break;
        }
        if (anchor) break;
    }
    // The rest of the subject is copied as it is (all of it after an anchored pattern).
    charge(lua, Work::bytes(static_cast<std::uint64_t>(matcher.end() - s)));
    luaL_addlstring(&buffer, s, static_cast<size_t>(matcher.end() - s));
    luaL_pushresult(&buffer);
    if (calls) detail::leave_native_call(lua);
    lua_pushnumber(lua, count);
    return 2;
}

}  // namespace

namespace detail {

void open_patterns(lua_State* lua) {
    lua_getglobal(lua, "string");
    lua_getfield(lua, -1, "find");
    lua_setfield(lua, LUA_REGISTRYINDEX, k_plain_find_key);
    set_function(lua, -1, "find", string_find);
    set_function(lua, -1, "match", string_match);
    set_function(lua, -1, "gmatch", string_gmatch);
    set_function(lua, -1, "gsub", string_gsub);
    lua_pop(lua, 1);
}

}  // namespace detail
}  // namespace luau
