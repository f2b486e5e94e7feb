/*
 * Cuts a text at white space and returns the words as views into it, so the text has to outlive
 * them.
 */
#include "dravo/dravo-stock3d/words.h"

#include "lib/base/text.h"

namespace dravo::stock3d {

namespace {

// The length of the white-space character at `pos`, or 0.
std::size_t space_at(std::string_view text, std::size_t pos) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) return base::is_white_space(c) ? 1 : 0;
    // A continuation byte gets length 1 and then fails the validity check. That lets split_words()
    // step through a longer character byte by byte without finding a space inside it.
    const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (pos + n > text.size() || !base::is_valid_utf8(text.substr(pos, n))) return 0;
    std::size_t at = pos;
    return base::is_white_space(base::decode_utf8(text, at)) ? n : 0;
}

}  // namespace

std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const std::size_t n = space_at(text, pos); n > 0) {
            if (pos > start) words.push_back(text.substr(start, pos - start));
            pos += n;
            start = pos;
        } else {
            ++pos;
        }
    }
    if (pos > start) words.push_back(text.substr(start, pos - start));
    return words;
}

}  // namespace dravo::stock3d
