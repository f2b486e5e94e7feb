/*
 * Looks through the names in a decoded package in the order scripts, images, sounds, sections and
 * reports the first that is not plain. Single names go to is_plain_entry_name directly, while
 * image and sound paths are split at their slashes and tested part by part. The test works on the
 * text alone and touches no file system.
 */
#include "dravo/dravo-package/bundle/bundle_paths.h"

#include <fmt/format.h>

#include <string>

#include "dravo/dravo-package/media/media_folders.h"

namespace dravo::package {
namespace {

constexpr std::string_view unsafe_message = "must name a place inside the game folder";

// Whether `path` is `prefix` followed by 1 to `max_segments` plain names joined by "/".
bool is_plain_path(std::string_view path, std::string_view prefix, int max_segments) {
    if (!path.starts_with(prefix)) return false;
    path.remove_prefix(prefix.size());
    int segments = 0;
    while (true) {
        const std::size_t slash = path.find('/');
        // With no slash left, substr takes the whole rest. Empty parts fail here, so "images/" and
        // "images/a//b" are both refused.
        if (!is_plain_entry_name(path.substr(0, slash))) return false;
        if (++segments > max_segments) return false;
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

}  // namespace

bool is_plain_entry_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length 3 is given because the literal contains a NUL; without it the view would end
    // there and NUL would not be searched for.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<Issue> find_unsafe_bundle_path(const Package& package) {
    for (const Script& script : package.scripts) {
        if (!is_plain_entry_name(script.path)) {
            return Issue{fmt::format("{}/{}.luau", side_name(script.side), script.path),
                         std::string(unsafe_message)};
        }
    }
    for (const PackageFile& image : package.images) {
        // The limit counts the file name as well as the folders above it, hence the plus one.
        if (!is_plain_path(image.path, "images/", max_image_depth + 1)) {
            return Issue{image.path, std::string(unsafe_message)};
        }
    }
    for (const PackageFile& sound : package.sounds) {
        if (!is_plain_path(sound.path, "sounds/", 1))
            return Issue{sound.path, std::string(unsafe_message)};
    }
    for (const auto& [folder, files] : package.sections) {
        if (!is_plain_entry_name(folder)) return Issue{folder, std::string(unsafe_message)};
        for (const SectionFile& file : files) {
            if (!is_plain_entry_name(file.id)) {
                return Issue{fmt::format("{}/{}.json", folder, file.id),
                             std::string(unsafe_message)};
            }
        }
    }
    return std::nullopt;
}

}  // namespace dravo::package
