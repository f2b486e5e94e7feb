/*
 * Prepares chat text for command parsing by lower-casing ASCII letters and cutting out words. The
 * words are views into the given text, so that text must outlive them.
 */
#include "morva/morva-moderation/text_words.h"

#include "lib/base/text.h"

namespace morva::moderation {

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    // Decided once for the whole text: a single invalid byte makes every blank an ASCII one, and a
    // no-break space then no longer separates words.
    const bool valid = base::is_valid_utf8(text);
    std::size_t pos = 0;
    std::size_t start = std::string_view::npos;
    while (pos < text.size()) {
        const std::size_t at = pos;
        bool blank = false;
        if (valid) {
            blank = base::is_white_space(base::decode_utf8(text, pos));
        } else {
            const char c = text[pos++];
            blank = c == ' ' || (c >= '\t' && c <= '\r');
        }
        if (blank) {
            if (start != std::string_view::npos) words.push_back(text.substr(start, at - start));
            start = std::string_view::npos;
        } else if (start == std::string_view::npos) {
            start = at;
        }
    }
    // A word that runs to the end of the text has no blank after it to close it.
    if (start != std::string_view::npos) words.push_back(text.substr(start));
    return words;
}

}  // namespace morva::moderation
