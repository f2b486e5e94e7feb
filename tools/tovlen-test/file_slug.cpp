/*
 * Replaces characters outside a small ASCII set one by one, so free text brings no dots, slashes
 * or spaces into a name: "a b/é" becomes "a_b__".
 */
#include "tools/tovlen-test/file_slug.h"

#include <fmt/format.h>

#include "lib/base/text.h"

namespace tovlen_test {

std::string file_slug(std::string_view text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t c = base::decode_utf8(text, pos);
        if (pos == start) ++pos;
        const bool keep = c < 0x80 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                       (c >= '0' && c <= '9') || c == '-');
        out += keep ? static_cast<char>(c) : '_';
    }
    return out;
}

std::string shot_file_name(std::uint32_t number, std::string_view client, std::string_view label) {
    // The number is padded but not cut: 7 gives "0007" and 12345 stays whole.
    return fmt::format("{:04}-{}-{}.png", number, file_slug(client), file_slug(label));
}

}  // namespace tovlen_test
