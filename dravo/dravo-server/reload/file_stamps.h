#pragma once
// The change stamps of a game folder's files, compared by the folder watch. Only directory
// entries are read: no file is opened.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace dravo::server {

/// One file seen by a scan.
struct FileStamp {
    /// The game folder joined with the names met on the way down.
    std::filesystem::path path;
    /// The last-write time the directory listing reports.
    std::filesystem::file_time_type modified{};
    /// Size (bytes).
    std::uint64_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

/// A scan's files, sorted by path (compared component by component).
using FileStamps = std::vector<FileStamp>;

/// Whether a top-level folder of a game is left out of the watch ("runs", ".git", "types",
/// "tests", ".vscode", "node_modules"; exact bytes).
bool is_unwatched_folder(const std::filesystem::path& name);

/// The stamps of the folder's files; symbolic links and the unwatched top-level folders are
/// skipped, and what cannot be read is left out. Never fails.
FileStamps scan_game_files(const std::filesystem::path& folder);

}  // namespace dravo::server
