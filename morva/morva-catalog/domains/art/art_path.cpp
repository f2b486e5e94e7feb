#include "morva/morva-catalog/domains/art/art_path.h"

#include <fmt/format.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "lib/base/text.h"

namespace morva::catalog {
namespace {

constexpr std::size_t max_piece_bytes = 64;
constexpr std::size_t max_folders = 4;

bool is_art_char(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The text lower-cased by Unicode's rules, the same in every locale; invalid UTF-8 becomes
// U+FFFD on the way.
std::string lower_case(std::string_view text) {
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

void trim_dashes(std::string& text) {
    const auto first = text.find_first_not_of('-');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text = text.substr(first, text.find_last_not_of('-') - first + 1);
}

}  // namespace

std::optional<std::string> clean_art_part(std::string_view piece) {
    std::string out;
    std::size_t at = 0;
    while (at < piece.size()) {
        const char32_t c = base::decode_utf8(piece, at);
        if (is_art_char(c)) {
            out += static_cast<char>(c);
        } else if (out.empty() || out.back() != '-') {
            out += '-';
        }
    }
    trim_dashes(out);
    if (out.size() > max_piece_bytes) {
        out.resize(max_piece_bytes);
        trim_dashes(out);
    }
    if (out.empty()) return std::nullopt;
    return out;
}

std::string art_png_path(const std::vector<std::string>& folders, std::string_view file_name) {
    std::string path = "images/";
    for (const std::string& folder : folders) path += folder + "/";
    path += file_name;
    path += ".png";
    return path;
}

std::string unique_art_path(std::string_view name, const std::vector<std::string>& existing) {
    std::string text = lower_case(name);
    text = std::string(base::trim_white_space(text));
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.starts_with("images/")) text.erase(0, 7);
    if (const auto dot = text.rfind('.');
        dot != std::string::npos && text.find('/', dot) == std::string::npos) {
        text.erase(dot);
    }
    std::vector<std::string> pieces;
    for (std::size_t start = 0;;) {
        const auto slash = text.find('/', start);
        const std::string_view piece = std::string_view(text).substr(
            start, slash == std::string::npos ? slash : slash - start);
        if (auto cleaned = clean_art_part(piece)) pieces.push_back(std::move(*cleaned));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (pieces.empty()) pieces.push_back("image");
    const std::string file_name = std::move(pieces.back());
    pieces.pop_back();
    if (pieces.size() > max_folders) pieces.resize(max_folders);
    const auto taken = [&](const std::string& path) {
        return std::find(existing.begin(), existing.end(), path) != existing.end();
    };
    std::string path = art_png_path(pieces, file_name);
    for (std::uint64_t n = 2; taken(path); ++n) {
        const std::string suffix = fmt::format("-{}", n);
        path = art_png_path(pieces, file_name.substr(0, max_piece_bytes - suffix.size()) + suffix);
    }
    return path;
}

}  // namespace morva::catalog
