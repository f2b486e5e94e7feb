#include "dravo/dravo-platform-api/path_encoding.h"

#include <fmt/format.h>

namespace dravo::platform_api {
namespace {

bool is_letter_or_digit(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string percent_encode(std::string_view text, std::string_view also_kept) {
    static constexpr char k_hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (is_letter_or_digit(c) ||
            also_kept.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += k_hex[c >> 4];
            out += k_hex[c & 0xF];
        }
    }
    return out;
}

std::expected<std::string, std::string> encode_path_value(std::string_view value) {
    if (value.empty() || value == "." || value == "..") {
        return std::unexpected(fmt::format("{:?} cannot name a path segment", value));
    }
    return percent_encode(value, "-._~");
}

std::string encode_notes_header(std::string_view notes) { return percent_encode(notes, "-._"); }

}  // namespace dravo::platform_api
