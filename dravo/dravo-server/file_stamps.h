#pragma once
// The change stamps of a game folder's files, compared by the folder watch.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace dravo::server {

/// A file's size and modification time.
struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t mtime_ns = 0;
    bool operator==(const FileStamp&) const = default;
};

/// Every regular file under the folder by its relative path ("/" separators).
using FileStamps = std::map<std::string, FileStamp>;

/// The stamps of the folder's files; unreadable parts are left out.
FileStamps scan_game_files(const std::filesystem::path& folder);

}  // namespace dravo::server
