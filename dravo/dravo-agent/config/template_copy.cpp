/*
 * Makes a game folder hold the same files as a template folder. Both trees are listed before
 * anything is changed, so a link or an unreadable folder found while listing stops the copy with
 * the game intact. Then files the template lacks are deleted, and the template's files are copied
 * over the rest. A failure in those later steps leaves the work done so far in place.
 */
#include "dravo/dravo-agent/config/template_copy.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

namespace dravo::agent {

namespace fs = std::filesystem;

// Walks the tree with an explicit stack of folders relative to the root, starting from the empty
// path, the root itself. The result is in no set order, and folders without files do not appear in
// it.
std::expected<std::vector<fs::path>, std::string> list_files_relative(const fs::path& root) {
    std::vector<fs::path> stack{fs::path()};
    std::vector<fs::path> files;
    while (!stack.empty()) {
        const fs::path relative = std::move(stack.back());
        stack.pop_back();
        std::error_code ec;
        fs::directory_iterator it(root / relative, ec);
        if (ec) return std::unexpected(fmt::format("{}: {}", root.string(), ec.message()));
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            const fs::path entry = relative / it->path().filename();
            // Looks at the entry itself, not at what a link points to, so the walk can't leave the
            // root or loop through a linked folder.
            const fs::file_status status = it->symlink_status(ec);
            if (ec) return std::unexpected(ec.message());
            if (fs::is_symlink(status)) {
                return std::unexpected(fmt::format("{}: a link, not copied", entry.string()));
            }
            if (fs::is_directory(status)) {
                stack.push_back(entry);
            } else {
                files.push_back(entry);
            }
        }
        // A failed increment turns the iterator into the end one, so the loop stops as if
        // finished; only this check tells the two apart.
        if (ec) return std::unexpected(ec.message());
    }
    return files;
}

std::expected<void, std::string> copy_template_into(const fs::path& template_folder,
                                                    const fs::path& game_folder) {
    auto wanted = list_files_relative(template_folder);
    if (!wanted) return std::unexpected(std::move(wanted.error()));
    std::vector<fs::path> present;
    std::error_code ec;
    const fs::file_status game_status = fs::symlink_status(game_folder, ec);
    // False both for a missing folder and for a failed query; the error code separates them below.
    // A missing folder is fine: nothing is present, and the copy creates it.
    if (fs::exists(game_status)) {
        // Anything there but unreadable (or a link) stops the copy: deleting around what
        // can't be seen could lose files.
        if (fs::is_symlink(game_status)) {
            return std::unexpected(fmt::format("{}: a link, not copied", game_folder.string()));
        }
        auto listed = list_files_relative(game_folder);
        if (!listed) return std::unexpected(std::move(listed.error()));
        present = std::move(*listed);
    } else if (ec && ec != std::errc::no_such_file_or_directory) {
        return std::unexpected(fmt::format("{}: {}", game_folder.string(), ec.message()));
    }
    // The binary search needs sorted input, which the listing does not give.
    std::vector<fs::path> sorted = *wanted;
    std::sort(sorted.begin(), sorted.end());
    // Deleting comes before copying so that an old file "a" is gone when the template needs a
    // folder "a" for "a/b".
    for (const fs::path& file : present) {
        if (std::binary_search(sorted.begin(), sorted.end(), file)) continue;
        // A false result without an error means the file was already gone, which is accepted.
        if (!fs::remove(game_folder / file, ec) && ec) {
            return std::unexpected(fmt::format("{}: {}", file.string(), ec.message()));
        }
    }
    for (const fs::path& file : *wanted) {
        const fs::path target = game_folder / file;
        const fs::path folder = target.parent_path();
        fs::create_directories(folder, ec);
        if (ec) return std::unexpected(fmt::format("{}: {}", folder.string(), ec.message()));
        // A link placed at the destination is replaced, never written through.
        if (fs::is_symlink(fs::symlink_status(target, ec))) fs::remove(target, ec);
        fs::copy_file(template_folder / file, target, fs::copy_options::overwrite_existing, ec);
        if (ec) return std::unexpected(fmt::format("{}: {}", file.string(), ec.message()));
    }
    return {};
}

}  // namespace dravo::agent
