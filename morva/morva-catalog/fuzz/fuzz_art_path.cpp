// Art paths from any name: the input is the name, then existing paths, separated by NUL bytes
// (and each existing path also as the art path of its own text, so that clashes happen). The
// answer is always an image path of clean pieces and never one of the existing paths.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-catalog/domains/art/art_path.h"

namespace {

bool clean_piece(std::string_view piece) {
    if (piece.empty() || piece.size() > 64) return false;
    return std::all_of(piece.begin(), piece.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

bool image_path(std::string_view path) {
    if (!path.starts_with("images/") || !path.ends_with(".png")) return false;
    path = path.substr(7, path.size() - 11);
    std::size_t pieces = 0;
    while (true) {
        const auto slash = path.find('/');
        if (!clean_piece(path.substr(0, slash))) return false;
        ++pieces;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return pieces <= 5;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto nul = input.find('\0');
    const std::string_view name = input.substr(0, nul);
    std::vector<std::string> existing;
    for (std::string_view rest = nul == std::string_view::npos ? "" : input.substr(nul + 1);
         !rest.empty();) {
        const auto next = rest.find('\0');
        const std::string_view one = rest.substr(0, next);
        existing.emplace_back(one);
        existing.push_back(morva::catalog::unique_art_path(one, {}));
        rest = next == std::string_view::npos ? "" : rest.substr(next + 1);
        if (existing.size() > 64) break;
    }
    existing.push_back(morva::catalog::unique_art_path(name, {}));
    const std::string path = morva::catalog::unique_art_path(name, existing);
    if (!image_path(path)) std::abort();
    if (std::find(existing.begin(), existing.end(), path) != existing.end()) std::abort();
    return 0;
}
