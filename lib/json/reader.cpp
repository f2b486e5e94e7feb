/*
 * Turns JSON text into a tree of `Value`s in one forward pass with one byte of lookahead, by
 * recursive descent. `parse` makes a `Reader` for the text and runs `document`, which reads the
 * outermost value through `read_value`; that picks a reader by the first byte, and arrays and
 * objects call it again one level deeper. All of them share the offset `pos_` and the place `at_`,
 * which must move together. The first failure goes up through the callers unchanged, and nothing
 * read before it is returned.
 */
#include "lib/json/reader.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "lib/base/text.h"

namespace json {
namespace {

// Keeps only a view, so the text must outlive the reader. One object reads one text: `pos_` and
// `at_` are never set back, and a second `document` call would go on where the first one stopped.
class Reader {
  public:
    Reader(std::string_view text, std::size_t depth_limit)
        : text_(text), depth_limit_(depth_limit) {}

    std::expected<Value, Error> document() {
        auto value = read_value(0);
        if (!value) return value;
        skip_space();
        // A failure caused by a byte usually takes that byte first, because `at_` is the place of
        // the last byte taken: in `1 2` the 2 is taken and the error says column 3. At the end of
        // the text there is nothing to take, so the error names the last byte there was.
        if (pos_ < text_.size()) {
            take();
            return fail("trailing characters");
        }
        return value;
    }

  private:
    bool at_end() const { return pos_ >= text_.size(); }
    // Must not be called at the end of the text; callers test `at_end` first. The same holds for
    // `take`.
    char peek() const { return text_[pos_]; }

    // Consumes one byte and moves the place on.
    char take() {
        // The column counts bytes, not characters, so a two-byte UTF-8 character moves it by two.
        // After a line feed it is 0, which makes the next byte column 1.
        const char c = text_[pos_++];
        if (c == '\n') {
            ++at_.line;
            at_.column = 0;
        } else {
            ++at_.column;
        }
        return c;
    }

    // Returns the bare `std::unexpected`, so that one function serves readers with different
    // result types.
    std::unexpected<Error> fail(std::string_view message) const {
        return std::unexpected(Error{std::string(message), at_});
    }

    void skip_space() {
        while (!at_end()) {
            const char c = peek();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            take();
        }
    }

    // `depth` is the number of arrays and objects already open around this value, 0 for the
    // outermost one.
    std::expected<Value, Error> read_value(std::size_t depth) {
        skip_space();
        if (at_end()) return fail("EOF while parsing a value");
        // `at_` still names the byte before the value, so the value begins one column further on.
        // The line is already right, since any line feed in between was taken by `skip_space`.
        Position begin = at_;
        begin.column += 1;
        std::expected<Value, Error> value;
        switch (peek()) {
            case 'n':
                value = read_word("null", Value());
                break;
            case 't':
                value = read_word("true", Value(true));
                break;
            case 'f':
                value = read_word("false", Value(false));
                break;
            case '"': {
                take();
                auto text = read_string_body();
                if (!text) return std::unexpected(std::move(text.error()));
                value = Value(std::move(*text));
                break;
            }
            case '[':
            case '{':
                // Tested before the recursive call, so the call depth stays bounded however many
                // brackets follow. With a limit of 127, the 127th bracket has depth 126 and passes
                // (127 > 127 is false); the 128th is refused. A limit of 0 leaves only values that
                // are neither arrays nor objects.
                if (depth + 1 > depth_limit_) {
                    take();
                    return fail("recursion limit exceeded");
                }
                value = peek() == '[' ? read_array(depth + 1) : read_object(depth + 1);
                break;
            default:
                if (peek() == '-' || (peek() >= '0' && peek() <= '9')) {
                    value = read_number();
                } else {
                    take();
                    return fail("expected value");
                }
        }
        // The end is the value's own last byte, not the one after it: in `[10, 2]` the 10 runs
        // from column 2 to column 3. Spaces after the value are still unread here, so they don't
        // count.
        if (value) {
            value->begin = begin;
            value->end = at_;
        }
        return value;
    }

    // Stops at the first byte that differs: `tru e` fails at column 4. What follows the word is
    // left to the caller, so `nullx` is read as null and then refused for the `x`.
    std::expected<Value, Error> read_word(std::string_view word, Value value) {
        for (const char expected : word) {
            if (at_end()) return fail("EOF while parsing a value");
            if (take() != expected) return fail("expected ident");
        }
        return value;
    }

    std::expected<Value, Error> read_array(std::size_t depth) {
        take();  // '['
        Array items;
        skip_space();
        // The empty array is settled before the loop, because each round of the loop demands a
        // value.
        if (!at_end() && peek() == ']') {
            take();
            return Value(std::move(items));
        }
        for (;;) {
            auto item = read_value(depth);
            if (!item) return item;
            items.push_back(std::move(*item));
            skip_space();
            if (at_end()) return fail("EOF while parsing a list");
            const char c = take();
            if (c == ']') return Value(std::move(items));
            if (c != ',') return fail("expected `,` or `]`");
            // Looks past the comma before reading on, so that `[1,]` is reported as a trailing
            // comma; `read_value` would only say "expected value" for the `]`.
            skip_space();
            if (at_end()) return fail("EOF while parsing a value");
            if (peek() == ']') {
                take();
                return fail("trailing comma");
            }
        }
    }

    std::expected<Value, Error> read_object(std::size_t depth) {
        take();  // '{'
        Object members;
        skip_space();
        if (!at_end() && peek() == '}') {
            take();
            return Value(std::move(members));
        }
        // Each round starts where a key must stand, either after the opening brace or after a
        // comma. The empty object has returned by now, so a `}` met here follows a comma:
        // `{"a":1,}` fails at column 8.
        for (;;) {
            skip_space();
            if (at_end()) return fail("EOF while parsing an object");
            if (peek() != '"') {
                const bool closing = peek() == '}';
                take();
                return fail(closing && !members.empty() ? "trailing comma"
                                                        : "key must be a string");
            }
            take();
            auto key = read_string_body();
            if (!key) return std::unexpected(std::move(key.error()));
            // The place of the key's closing quote, saved before the spaces and the colon move
            // `at_` on.
            const Position key_end = at_;
            skip_space();
            if (at_end()) return fail("EOF while parsing an object");
            if (take() != ':') return fail("expected `:`");
            auto value = read_value(depth);
            if (!value) return value;
            // Members are appended in text order with no look at earlier keys, so a repeated key
            // gives two members and the choice between them is left to whoever uses the object.
            members.push_back(Member{std::move(*key), key_end, std::move(*value)});
            skip_space();
            if (at_end()) return fail("EOF while parsing an object");
            const char c = take();
            if (c == '}') return Value(std::move(members));
            if (c != ',') return fail("expected `,` or `}`");
        }
    }

    // Four hex digits of a \u escape.
    std::expected<char32_t, Error> read_hex4() {
        char32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            if (at_end()) return fail("EOF while parsing a string");
            const char c = take();
            int digit = -1;
            if (c >= '0' && c <= '9') digit = c - '0';
            if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            if (digit < 0) return fail("invalid escape");
            // Four digits give at most 0xFFFF, so this can't overflow. For `00e9` the steps are 0,
            // 0, 14 and 14 * 16 + 9 = 0xE9.
            code = code * 16 + static_cast<char32_t>(digit);
        }
        return code;
    }

    // Appends the character meant by one escape to `out`; the backslash was already taken by
    // `read_string_body`.
    std::expected<void, Error> read_escape(std::string& out) {
        if (at_end()) return fail("EOF while parsing a string");
        switch (take()) {
            case '"':
                out += '"';
                return {};
            case '\\':
                out += '\\';
                return {};
            case '/':
                out += '/';
                return {};
            case 'b':
                out += '\b';
                return {};
            case 'f':
                out += '\f';
                return {};
            case 'n':
                out += '\n';
                return {};
            case 'r':
                out += '\r';
                return {};
            case 't':
                out += '\t';
                return {};
            case 'u':
                break;
            default:
                return fail("invalid escape");
        }
        auto code = read_hex4();
        if (!code) return std::unexpected(std::move(code.error()));
        char32_t cp = *code;
        // The second half of a surrogate pair can't come first. This is known only after all four
        // digits, so the error names the last of them.
        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("invalid unicode code point");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (at_end()) return fail("EOF while parsing a string");
            if (peek() != '\\') {
                take();
                return fail("lone leading surrogate in hex escape");
            }
            take();
            if (at_end()) return fail("EOF while parsing a string");
            if (take() != 'u') return fail("unexpected end of hex escape");
            auto low = read_hex4();
            if (!low) return std::unexpected(std::move(low.error()));
            if (*low < 0xDC00 || *low > 0xDFFF) return fail("lone leading surrogate in hex escape");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
        }
        // No surrogate gets here: a lone one has failed above, and a pair has become one code
        // point.
        base::append_utf8(out, cp);
        return {};
    }

    // One UTF-8 character whose first byte `lead` (at least 0x80) was taken.
    std::expected<void, Error> read_utf8(char lead, std::string& out) {
        const auto b0 = static_cast<unsigned char>(lead);
        std::size_t extra = 0;
        char32_t cp = 0;
        // 0xC0 and 0xC1 could only start overlong two-byte forms, so they are left out here and
        // the overlong test below needs no case for `extra == 1`. Bytes from 0x80 to 0xBF only
        // continue a character, and those above 0xF4 would pass 0x10FFFF.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            extra = 1;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            extra = 2;
            cp = b0 & 0x0F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            extra = 3;
            cp = b0 & 0x07;
        } else {
            return fail("invalid unicode code point");
        }
        for (std::size_t i = 0; i < extra; ++i) {
            if (at_end()) return fail("EOF while parsing a string");
            const auto b = static_cast<unsigned char>(peek());
            // Tested before it is taken, so the error names the last byte that still fitted: 0xC3
            // followed by `(` fails at the column of 0xC3.
            if ((b & 0xC0) != 0x80) return fail("invalid unicode code point");
            take();
            // Each further byte adds six bits: E2 80 93 goes 0x2, 0x80, 0x2013.
            cp = (cp << 6) | (b & 0x3F);
        }
        // The byte pattern alone doesn't settle validity: E0 80 80 is an overlong zero, ED A0 80
        // is the surrogate 0xD800, and F4 90 80 80 is 0x110000.
        const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return fail("invalid unicode code point");
        }
        out += lead;
        // `pos_` is now just past the character, so the bytes after `lead` are the last `extra`
        // ones. They are copied as they stand; `cp` serves only the checks.
        out.append(text_.substr(pos_ - extra, extra));
        return {};
    }

    // The rest of a string whose opening quote was taken.
    std::expected<std::string, Error> read_string_body() {
        std::string out;
        for (;;) {
            // Plain runs are copied at once.
            std::size_t run = pos_;
            while (run < text_.size()) {
                const auto c = static_cast<unsigned char>(text_[run]);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++run;
            }
            out.append(text_.substr(pos_, run - pos_));
            // Does the work of `take` for the whole run. Only the column moves, because a line
            // feed is below 0x20 and ends the run.
            at_.column += static_cast<std::uint32_t>(run - pos_);
            pos_ = run;
            if (at_end()) return fail("EOF while parsing a string");
            const char c = take();
            if (c == '"') return out;
            if (c == '\\') {
                if (auto escaped = read_escape(out); !escaped) {
                    return std::unexpected(std::move(escaped.error()));
                }
            } else if (static_cast<unsigned char>(c) < 0x20) {
                // A raw line feed also ends here; `take` has then already moved to the next line,
                // so the error says column 0 of that line.
                return fail("control character (\\u0000-\\u001F) found while parsing a string");
            } else if (auto ok = read_utf8(c, out); !ok) {
                return std::unexpected(std::move(ok.error()));
            }
        }
    }

    static bool is_digit(char c) { return c >= '0' && c <= '9'; }

    // Walks the number by JSON's own grammar first and converts it afterwards, since
    // `std::from_chars` alone would accept forms such as `01`, which JSON forbids.
    std::expected<Value, Error> read_number() {
        const std::size_t start = pos_;
        const bool negative = peek() == '-';
        if (negative) take();
        if (at_end()) return fail("EOF while parsing a value");
        if (!is_digit(peek())) {
            take();
            return fail("invalid number");
        }
        // After a leading 0 only a fraction, an exponent or the end of the number may come, so
        // `01` fails at column 2.
        if (take() == '0') {
            if (!at_end() && is_digit(peek())) {
                take();
                return fail("invalid number");
            }
        } else {
            while (!at_end() && is_digit(peek())) take();
        }
        // Set by a dot or an exponent, whatever the value: `1e2` is the float 100, not an integer.
        bool is_float = false;
        if (!at_end() && peek() == '.') {
            is_float = true;
            take();
            if (at_end()) return fail("EOF while parsing a value");
            if (!is_digit(peek())) {
                take();
                return fail("invalid number");
            }
            while (!at_end() && is_digit(peek())) take();
        }
        if (!at_end() && (peek() == 'e' || peek() == 'E')) {
            is_float = true;
            take();
            if (!at_end() && (peek() == '+' || peek() == '-')) take();
            if (at_end()) return fail("EOF while parsing a value");
            if (!is_digit(peek())) {
                take();
                return fail("invalid number");
            }
            while (!at_end() && is_digit(peek())) take();
        }
        const std::string_view digits = text_.substr(start, pos_ - start);
        if (!is_float) {
            if (negative) {
                std::int64_t value = 0;
                const auto [end, ec] =
                    std::from_chars(digits.data(), digits.data() + digits.size(), value);
                // -9223372036854775808 still fits; one less gives an error code and goes on to the
                // float conversion below.
                if (ec == std::errc() && end == digits.data() + digits.size()) {
                    // -0 is the integer 0.
                    if (value == 0) return Value(std::uint64_t{0});
                    return Value(value);
                }
            } else {
                std::uint64_t value = 0;
                const auto [end, ec] =
                    std::from_chars(digits.data(), digits.data() + digits.size(), value);
                if (ec == std::errc() && end == digits.data() + digits.size()) return Value(value);
            }
            // An integer past the 64-bit range is read as a float.
        }
        double value = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // `std::from_chars` reports both directions with this one code and leaves `value` alone,
        // so `std::strtod` is asked which it was: infinite for `1e999`, not for `1e-400`. It needs
        // a terminated string, which a view doesn't promise, hence the copy.
        if (ec == std::errc::result_out_of_range) {
            // Too small to hold reads as zero; too large is refused.
            const std::string copy(digits);
            const double rounded = std::strtod(copy.c_str(), nullptr);
            if (std::isinf(rounded)) return fail("number out of range");
            // The sign survives, so `-1e-400` reads as -0.0.
            value = negative ? -0.0 : 0.0;
        } else if (ec != std::errc() || !std::isfinite(value)) {
            return fail("number out of range");
        }
        return Value(value);
    }

    std::string_view text_;
    // The most arrays and objects that may be open at once.
    std::size_t depth_limit_;
    // Offset of the next unread byte.
    std::size_t pos_ = 0;
    // Place of the last byte taken, with column 0 when none of the line has been taken.
    Position at_;
};

}  // namespace

std::string positioned(std::string_view message, Position at) {
    return fmt::format("{} at line {} column {}", message, at.line, at.column);
}

std::string Error::to_string() const { return positioned(message, at); }

// Each call has its own `Reader`, so calls share no state.
std::expected<Value, Error> parse(std::string_view text, std::size_t depth_limit) {
    return Reader(text, depth_limit).document();
}

}  // namespace json
