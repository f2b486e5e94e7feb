#pragma once
// Character classes of the lint: ASCII by hand, the rest from ICU's Unicode properties.

#include <cstddef>
#include <string_view>

namespace morva::world::package {

/// The character at byte `pos` of any bytes, with `pos` moved past it. A byte that starts no
/// valid UTF-8 sequence is U+FFFD on its own, so that broken bytes never read as a newline, a
/// quote or a letter that the source does not hold.
char32_t next_lint_char(std::string_view text, std::size_t& pos);

/// A letter: ASCII a-z and A-Z, or any Unicode alphabetic character.
bool is_lint_letter(char32_t c);
/// A letter or a digit (ASCII, or any Unicode alphabetic or numeric character).
bool is_lint_letter_or_digit(char32_t c);
/// White space other than the newline: ASCII blanks and Unicode white space.
bool is_lint_space(char32_t c);
/// The simple lower-case mapping of `c`.
char32_t lint_lower(char32_t c);

}  // namespace morva::world::package
