#include "lib/base/text.h"

namespace base {
namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// "\x" and the byte's two lowercase hex digits.
void append_hex_escape(std::string& out, unsigned char byte) {
    constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    const std::size_t left = text.size() - pos;
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) return left >= 2 && is_continuation(byte(1)) ? 2 : 0;
    if (lead < 0xF0) {
        if (left < 3 || !is_continuation(byte(1)) || !is_continuation(byte(2))) return 0;
        if (lead == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
        if (lead == 0xED && byte(1) >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (lead < 0xF5) {
        if (left < 4 || !is_continuation(byte(1)) || !is_continuation(byte(2)) ||
            !is_continuation(byte(3)))
            return 0;
        if (lead == 0xF0 && byte(1) < 0x90) return 0;   // overlong
        if (lead == 0xF4 && byte(1) >= 0x90) return 0;  // past U+10FFFF
        return 4;
    }
    return 0;
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t len = utf8_sequence_length(text, pos);
        if (len == 0) return false;
        pos += len;
    }
    return true;
}

std::size_t count_chars(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) count += !is_continuation(c);
    return count;
}

std::string_view cut_at_byte_limit(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    std::size_t end = max_bytes;
    while (end > 0 && is_continuation(static_cast<unsigned char>(text[end]))) --end;
    return text.substr(0, end);
}

std::string_view cut_at_char_limit(std::string_view text, std::size_t max_chars) {
    std::size_t seen = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (!is_continuation(static_cast<unsigned char>(text[pos]))) {
            if (seen == max_chars) return text.substr(0, pos);
            ++seen;
        }
    }
    return text;
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t decode_utf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (pos + len > text.size()) len = text.size() - pos;
    char32_t cp = len == 1   ? lead
                  : len == 2 ? (lead & 0x1F)
                  : len == 3 ? (lead & 0x0F)
                             : (lead & 0x07);
    for (std::size_t i = 1; i < len; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    pos += len;
    return cp;
}

std::string escape_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            append_hex_escape(out, byte);
        }
    }
    return out;
}

std::string escape_unprintable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        const std::size_t len = utf8_sequence_length(text, pos);
        const bool control = byte < 0x20 ? byte != '\n' && byte != '\t' : byte == 0x7F;
        if (len == 0 || control) {
            append_hex_escape(out, byte);
            ++pos;
            continue;
        }
        out.append(text.substr(pos, len));
        pos += len;
    }
    return out;
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t next = start;
        if (!is_white_space(decode_utf8(text, next))) break;
        start = next;
    }
    std::size_t end = start;
    // The end of the last character that is not white space.
    for (std::size_t pos = start; pos < text.size();) {
        if (!is_white_space(decode_utf8(text, pos))) end = pos;
    }
    return text.substr(start, end - start);
}

namespace {

// Appends one code point with the escapes shared by quoted texts and character literals.
void append_escaped(std::string& out, char32_t c, char quote) {
    switch (c) {
        case '\\':
            out += "\\\\";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\0':
            out += "\\0";
            return;
        default:
            break;
    }
    if (c == static_cast<char32_t>(quote)) {
        out += '\\';
        out += quote;
    } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
        constexpr char digits[] = "0123456789abcdef";
        std::string hex;
        for (char32_t v = c; v != 0 || hex.empty(); v >>= 4)
            hex.insert(hex.begin(), digits[v & 0xF]);
        out += "\\u{" + hex + "}";
    } else {
        append_utf8(out, c);
    }
}

}  // namespace

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes at or above 0x80 are copied as they stand, so texts keep their UTF-8.
        if (byte >= 0x80) {
            out += c;
        } else {
            append_escaped(out, byte, '"');
        }
    }
    out += '"';
    return out;
}

std::string quoted_char(char32_t code_point) {
    std::string out = "'";
    append_escaped(out, code_point, '\'');
    out += '\'';
    return out;
}

std::optional<std::string> next_title_word(TitleWordWalk& walk) {
    while (walk.next < walk.text.size()) {
        std::size_t end = walk.text.find('_', walk.next);
        if (end == std::string_view::npos) end = walk.text.size();
        std::string word(walk.text.substr(walk.next, end - walk.next));
        walk.next = end + 1;
        if (word.empty()) continue;
        if (word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 'a' + 'A');
        return word;
    }
    return std::nullopt;
}

}  // namespace base
