/*
 * Holds a game folder's package files in memory and puts the folder back to that state. The same
 * listing serves both ways: the backup reads all it lists, and the restore lists again to find
 * files that appeared since. A backup stops at its first failure and returns nothing partial,
 * while a restore carries on past failures and reports the first.
 */
#include "dravo/dravo-server/reload/folder_backup.h"

#include <fmt/format.h>

#include <array>
#include <optional>
#include <vector>

#include "lib/sys/files.h"

namespace dravo::server {
namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 2> top_files = {"tovlen.toml", "scene.json"};
constexpr std::array<const char*, 6> top_folders = {"server", "client", "shared",
                                                    "images", "sounds", "maps"};

// The package files of the folder now; unreadable folders are a failure.
std::expected<std::vector<fs::path>, std::string> package_files(const fs::path& folder) {
    std::vector<fs::path> paths;
    std::error_code error;
    for (const char* name : top_files) {
        const fs::path path = folder / name;
        // A missing name or a link is not a regular file here, so it is left out without a
        // failure.
        if (fs::is_regular_file(fs::symlink_status(path, error))) paths.push_back(path);
    }
    for (const char* name : top_folders) {
        const fs::path top = folder / name;
        if (!fs::is_directory(fs::symlink_status(top, error))) continue;
        fs::recursive_directory_iterator it(top, error);
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            // The loop's own error is reused, so a status that cannot be read ends the walk and is
            // reported after the loop.
            const fs::file_status status = it->symlink_status(error);
            if (error) break;
            if (fs::is_regular_file(status)) paths.push_back(it->path());
        }
        if (error) return std::unexpected(fmt::format("{}: {}", top.string(), error.message()));
    }
    return paths;
}

// Package files are bounded by the bundle limit; this is well above it.
constexpr std::uint64_t max_backed_up_file = 256ull << 20;

std::expected<std::string, std::string> read_whole(const fs::path& path) {
    auto bytes = sys::read_file(path, max_backed_up_file);
    if (!bytes)
        return std::unexpected(fmt::format("{}: {}", path.string(), bytes.error().to_string()));
    return std::move(*bytes);
}

}  // namespace

std::expected<FolderBackup, std::string> back_up_game_files(const fs::path& folder) {
    auto paths = package_files(folder);
    if (!paths) return std::unexpected(std::move(paths.error()));
    FolderBackup backup{folder, {}};
    for (const fs::path& path : *paths) {
        auto bytes = read_whole(path);
        if (!bytes) return std::unexpected(std::move(bytes.error()));
        backup.files.emplace(path, std::move(*bytes));
    }
    return backup;
}

std::expected<void, std::string> restore_game_files(const FolderBackup& backup) {
    std::optional<std::string> first;
    const auto fail = [&](std::string why) {
        if (!first) first = std::move(why);
    };
    auto now = package_files(backup.folder);
    if (now) {
        for (const fs::path& path : *now) {
            if (backup.files.contains(path)) continue;
            std::error_code error;
            fs::remove(path, error);
            if (error) fail(fmt::format("{}: {}", path.string(), error.message()));
        }
    } else {
        // Without a listing nothing is removed, but the backed-up files below are still written
        // back.
        fail(now.error());
    }
    for (const auto& [path, bytes] : backup.files) {
        auto current = read_whole(path);
        // A file that already matches is not rewritten and keeps its last-write time, so the
        // folder scan sees no change in it. One that is missing or unreadable falls through and is
        // written.
        if (current && *current == bytes) continue;
        std::error_code error;
        // The parent folder may have been deleted since the backup, and the write needs it.
        fs::create_directories(path.parent_path(), error);
        auto written = sys::write_file_atomic(path, bytes);
        if (!written) fail(fmt::format("{}: {}", path.string(), written.error().to_string()));
    }
    if (first) return std::unexpected(std::move(*first));
    return {};
}

}  // namespace dravo::server
