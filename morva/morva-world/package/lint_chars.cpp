#include "morva/morva-world/package/lint_chars.h"

#include <unicode/uchar.h>

#include <cstdint>

#include "lib/base/text.h"

namespace morva::world::package {

namespace {

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

/// Code points past U+10FFFF come from bytes that are no UTF-8; they belong to no class.
bool in_unicode(char32_t c) { return c <= 0x10FFFF; }

}  // namespace

char32_t next_lint_char(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (pos + length > text.size() || !base::is_valid_utf8(text.substr(pos, length))) {
        ++pos;
        return 0xFFFD;
    }
    return base::decode_utf8(text, pos);
}

bool is_lint_letter(char32_t c) {
    if (c < 0x80) return is_ascii_letter(c);
    return in_unicode(c) && u_isUAlphabetic(static_cast<UChar32>(c));
}

bool is_lint_letter_or_digit(char32_t c) {
    if (c < 0x80) return is_ascii_letter(c) || (c >= '0' && c <= '9');
    if (!in_unicode(c)) return false;
    const auto cp = static_cast<UChar32>(c);
    if (u_isUAlphabetic(cp)) return true;
    const std::int8_t type = u_charType(cp);
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_lint_space(char32_t c) {
    if (c < 0x80) return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
    return in_unicode(c) && u_isUWhiteSpace(static_cast<UChar32>(c));
}

char32_t lint_lower(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (!in_unicode(c)) return c;
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

}  // namespace morva::world::package
