/*
 * Cuts a text into characters without losing a byte, and classifies code points for word
 * splitting. split_chars walks the text and asks sequence_at for a strictly valid UTF-8 sequence
 * at each position; where there is none, it takes a single byte and goes on. The pieces are views
 * into the caller's text, which must outlive them.
 */
#include "morva/morva-moderation/text_chars.h"

#include <unicode/uchar.h>

#include <cstdint>

namespace morva::moderation {
namespace {

// The length of the well-formed sequence at `pos` with its code point, or 0 when none starts
// there.
std::size_t sequence_at(std::string_view text, std::size_t pos, char32_t& out) {
    // Plain char may be signed, and a negative value would pass the `< 0x80` test below.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t b0 = byte(pos);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    // The smallest code point that needs this length; anything lower is an overlong form. E0 80 80
    // decodes to 0, below 0x800, and is refused.
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (pos + len > text.size()) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const std::uint8_t b = byte(pos + i);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    out = cp;
    return len;
}

}  // namespace

std::vector<TextChar> split_chars(std::string_view text) {
    std::vector<TextChar> chars;
    chars.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = 0;
        std::size_t len = sequence_at(text, pos, cp);
        if (len == 0) {
            // Only one byte is consumed, so the next one gets its own chance to start a sequence:
            // E2 82 at the end of a text yields two characters.
            cp = 0xFFFD;
            len = 1;
        }
        chars.push_back({cp, text.substr(pos, len)});
        pos += len;
    }
    return chars;
}

}  // namespace morva::moderation

namespace morva::moderation {

bool is_alphanumeric(char32_t c) {
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }
    const auto cp = static_cast<UChar32>(c);
    // U+00AA is the first alphabetic character above ASCII and U+00B2 the first number, so lower
    // values skip the ICU lookups.
    if (c >= 0xAA && u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
    if (c >= 0xB2) {
        const auto type = u_charType(cp);
        return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
    }
    return false;
}

}  // namespace morva::moderation
