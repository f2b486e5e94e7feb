/*
 * Splits texts into lower-cased words and answers prefix questions about them, beside two helpers
 * that lower and trim whole strings. add() walks the bytes, appends letters and digits to one
 * buffer and calls end_word() at each cut to record a start and a length. The words lie in the
 * buffer without separators, so only the spans keep them apart: Oak-Table is stored as oaktable
 * with the spans (0, 3) and (3, 5).
 */
#include "dravo/dravo-stock3d/text_words.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "lib/base/text.h"

namespace dravo::stock3d {

namespace {

bool ascii_alnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A Unicode letter or digit: alphabetic, or of a number category.
bool letter_or_digit(char32_t c) {
    if (u_isUAlphabetic(static_cast<UChar32>(c))) return true;
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// The length of the valid UTF-8 character at `pos`, or 0.
std::size_t char_length(std::string_view text, std::size_t pos) {
    const auto c = static_cast<unsigned char>(text[pos]);
    // A continuation byte, 0x80 to 0xBF, can't begin a character and gives 0.
    const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (n == 0 || pos + n > text.size() || !base::is_valid_utf8(text.substr(pos, n))) return 0;
    return n;
}

std::string icu_lower(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

}  // namespace

void TextWords::clear() {
    buffer_.clear();
    spans_.clear();
}

void TextWords::end_word(std::size_t start, bool needs_icu) {
    if (buffer_.size() == start) return;
    // The word is lowered as a whole because the mapping can depend on neighbouring letters, as
    // with the Greek final sigma. It can also change the byte length, so the span is measured
    // afterwards.
    if (needs_icu) {
        std::string lowered = icu_lower(std::string_view(buffer_).substr(start));
        buffer_.resize(start);
        buffer_ += lowered;
    }
    spans_.emplace_back(static_cast<std::uint32_t>(start),
                        static_cast<std::uint32_t>(buffer_.size() - start));
}

void TextWords::add(std::string_view text) {
    // Starting at the buffer's end keeps the last word of an earlier text from running into this
    // one.
    std::size_t start = buffer_.size();
    bool needs_icu = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c < 0x80) {
            if (ascii_alnum(c)) {
                buffer_ += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            } else {
                end_word(start, needs_icu);
                start = buffer_.size();
                needs_icu = false;
            }
            ++pos;
            continue;
        }
        const std::size_t n = char_length(text, pos);
        std::size_t at = pos;
        if (n > 0 && letter_or_digit(base::decode_utf8(text, at))) {
            buffer_.append(text.substr(pos, n));
            needs_icu = true;
        } else {
            end_word(start, needs_icu);
            start = buffer_.size();
            needs_icu = false;
        }
        // An invalid byte is stepped over alone, so a valid character right behind it is still
        // found.
        pos += n > 0 ? n : 1;
    }
    end_word(start, needs_icu);
}

bool TextWords::any_begins_with(std::string_view prefix) const {
    const std::string_view all(buffer_);
    for (const auto& [start, length] : spans_) {
        // Without the length check, oakt would match across the neighbours oak and table. An empty
        // prefix matches as soon as there is one word.
        if (length >= prefix.size() && all.substr(start, prefix.size()) == prefix) return true;
    }
    return false;
}

std::vector<std::string_view> TextWords::words() const {
    std::vector<std::string_view> out;
    out.reserve(spans_.size());
    for (const auto& [start, length] : spans_) {
        // The views point into the buffer and hold only until the next add() or clear().
        out.push_back(std::string_view(buffer_).substr(start, length));
    }
    return out;
}

std::string lower_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) return icu_lower(text);
        out += static_cast<char>(u >= 'A' && u <= 'Z' ? u - 'A' + 'a' : u);
    }
    return out;
}

std::string_view trim_text(std::string_view text) {
    if (base::is_valid_utf8(text)) return base::trim_white_space(text);
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace dravo::stock3d
