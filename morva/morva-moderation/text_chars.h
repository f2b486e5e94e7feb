#pragma once
// Characters of a text that may hold invalid UTF-8: every well-formed sequence is one character,
// every other byte one character of its own, so a text always splits and rebuilds losslessly;
// and the letter-or-number test that splits texts into words.

#include <cstddef>
#include <string_view>
#include <vector>

namespace morva::moderation {

/// One character of a text: its code point (U+FFFD for a stray byte) and its bytes.
struct TextChar {
    char32_t ch = 0;
    std::string_view bytes;
};

/// The characters of `text`, in order.
std::vector<TextChar> split_chars(std::string_view text);

/// Whether the character has the Alphabetic property or is of a Number category.
bool is_alphanumeric(char32_t c);

}  // namespace morva::moderation
