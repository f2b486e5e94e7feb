#pragma once
// UTF-8 text helpers: validity checks, counting characters and cutting at character boundaries.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace base {

/// True when `text` is well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF).
bool is_valid_utf8(std::string_view text);

/// The length of the well-formed UTF-8 character that starts at `pos` of `text` (`pos` below
/// its size), or 0 when the bytes there are not one.
std::size_t utf8_sequence_length(std::string_view text, std::size_t pos);

/// The number of Unicode characters (code points) in valid UTF-8 `text`.
std::size_t count_chars(std::string_view text);

/// The longest prefix of `text` of at most `max_bytes` bytes that ends on a character boundary.
std::string_view cut_at_byte_limit(std::string_view text, std::size_t max_bytes);

/// The prefix of `text` holding its first `max_chars` characters.
std::string_view cut_at_char_limit(std::string_view text, std::size_t max_chars);

/// `text` with each control character (U+0000 to U+001F and U+007F) written as an escape:
/// "\n", "\r", "\t", else "\x" and two hex digits; everything else stays. For names and
/// quoted lines shown on a terminal, so that a line feed in a file name cannot start a line.
std::string escape_controls(std::string_view text);

/// `text` safe to print as lines: each byte outside a well-formed UTF-8 character and each
/// control character but line feed and tab (so NUL too) becomes "\x" and two hex digits;
/// everything else, line breaks included, stays. For multi-line reports such as script errors.
std::string escape_unprintable(std::string_view text);

/// `text` in double quotes with backslash escapes: `"`, `\\`, line feed, carriage return, tab
/// and NUL by their letters, other control bytes as "\u{hex}"; every other byte stays.
std::string quoted(std::string_view text);

/// One character in single quotes with the same escapes as `quoted`, but `'` escaped and `"`
/// left alone (the form of a character literal).
std::string quoted_char(char32_t code_point);

/// Appends the UTF-8 encoding of `code_point` (which must be at most U+10FFFF) to `out`.
void append_utf8(std::string& out, char32_t code_point);

/// Decodes the character at `pos` of valid UTF-8 `text`; advances `pos` past it.
char32_t decode_utf8(std::string_view text, std::size_t& pos);

/// Whether a code point has the Unicode White_Space property.
bool is_white_space(char32_t code_point);

/// `text` without the white space (as Unicode defines it) at either end; valid UTF-8 only.
std::string_view trim_white_space(std::string_view text);

/// A walk over the pieces of a text split at every underscore.
struct TitleWordWalk {
    std::string_view text;
    std::size_t next = 0;
};

/// The next non-empty piece with an ASCII lower-case first letter upper-cased (every other
/// byte unchanged); none when the text is used up.
std::optional<std::string> next_title_word(TitleWordWalk& walk);

}  // namespace base
