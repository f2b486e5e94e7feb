/*
 * Decides which files may be served in two steps: one looks only at the path's text, the other
 * asks the disk where the file really is. The text check picks the content type from the last
 * component, and the disk check compares resolved paths, since a plain path can still lead out
 * through a link.
 */
#include "apps/cli/commands/preview/web_files.h"

#include <system_error>

namespace cli {

std::filesystem::path web_folder_in(const std::filesystem::path& executable_dir) {
    return executable_dir / "web";
}

std::optional<std::string_view> web_file_type(std::string_view path) {
    // The set is given with its length of 3, because otherwise it would end before the NUL byte.
    if (path.empty() ||
        path.find_first_of(std::string_view(":\\\0", 3)) != std::string_view::npos) {
        return std::nullopt;
    }
    // A leading "/" is a root; empty components between slashes are no components at all.
    if (path.front() == '/') return std::nullopt;
    std::string_view last;
    for (std::string_view rest = path; !rest.empty();) {
        const auto slash = rest.find('/');
        const std::string_view component = rest.substr(0, slash);
        if (component == "." || component == "..") return std::nullopt;
        if (!component.empty()) last = component;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    // The last dot counts, so "client.min.wasm" is "wasm". A dot at position 0, as in ".js",
    // leaves no name before it and is refused.
    const auto dot = last.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    const std::string_view extension = last.substr(dot + 1);
    if (extension == "js") return "text/javascript";
    if (extension == "wasm") return "application/wasm";
    if ((extension == "png" || extension == "p3m" || extension == "toml") &&
        path.starts_with("stock3d/")) {
        return "application/octet-stream";
    }
    return std::nullopt;
}

bool stays_in_folder(const std::filesystem::path& folder, const std::filesystem::path& file) {
    // With an error code, a path that does not exist gives false instead of an exception.
    std::error_code error;
    const auto root = std::filesystem::canonical(folder, error);
    if (error) return false;
    const auto target = std::filesystem::canonical(file, error);
    if (error) return false;
    // For a root of "/r/web", the target "/r/outside.js" becomes "../outside.js" and is refused,
    // while "/r/web/a/b.js" becomes "a/b.js". Comparing whole components keeps a name that merely
    // starts with two dots inside.
    const auto inside = target.lexically_relative(root);
    return !inside.empty() && *inside.begin() != "..";
}

}  // namespace cli
