#include "morva/morva-world/effects/sounds.h"

#include <algorithm>

namespace morva::world {

namespace {

constexpr std::string_view prefix = "sounds/";
constexpr std::string_view extension = ".ogg";
constexpr std::size_t max_name_bytes = 32;

}  // namespace

std::optional<std::string_view> sound_name(std::string_view path) {
    if (!path.starts_with(prefix) || !path.ends_with(extension)) return std::nullopt;
    if (path.size() < prefix.size() + extension.size() + 1 ||
        path.size() > prefix.size() + extension.size() + max_name_bytes) {
        return std::nullopt;
    }
    std::string_view name =
        path.substr(prefix.size(), path.size() - prefix.size() - extension.size());
    bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
    return plain ? std::optional(name) : std::nullopt;
}

std::vector<std::string> list_sounds(const dravo::package::Package& package) {
    std::vector<std::string> names;
    for (const auto& file : package.sounds) {
        if (auto name = sound_name(file.path)) names.emplace_back(*name);
    }
    return names;
}

}  // namespace morva::world
