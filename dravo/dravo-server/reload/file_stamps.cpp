/*
 * Walks a game folder with an explicit stack and returns one stamp per file it could read, so that
 * two scans can be compared with a plain ==. An entry's type is read before its size and time. A
 * failed read drops that one entry, and a failed step drops the rest of that directory.
 */
#include "dravo/dravo-server/reload/file_stamps.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

namespace dravo::server {

namespace fs = std::filesystem;

bool is_unwatched_folder(const fs::path& name) {
    static constexpr std::array<std::string_view, 6> skipped = {"runs",  ".git",    "types",
                                                                "tests", ".vscode", "node_modules"};
    const std::string& text = name.native();
    return std::find(skipped.begin(), skipped.end(), text) != skipped.end();
}

FileStamps scan_game_files(const fs::path& folder) {
    FileStamps stamps;
    std::vector<fs::path> stack{folder};
    while (!stack.empty()) {
        const fs::path directory = std::move(stack.back());
        stack.pop_back();
        // The skipped names count just below the game folder itself: "tests" there is passed over,
        // while "maps/tests" is scanned.
        const bool top = directory == folder;
        std::error_code error;
        fs::directory_iterator it(directory, error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            std::error_code entry_error;
            // The entry's own type: a link (to a file or a folder) is never followed.
            const fs::file_status status = it->symlink_status(entry_error);
            if (entry_error || fs::is_symlink(status)) continue;
            if (fs::is_directory(status)) {
                if (top && is_unwatched_folder(it->path().filename())) continue;
                stack.push_back(it->path());
                continue;
            }
            const auto size = it->file_size(entry_error);
            if (entry_error) continue;
            const auto modified = it->last_write_time(entry_error);
            if (entry_error) continue;
            stamps.push_back(FileStamp{it->path(), modified, static_cast<std::uint64_t>(size)});
        }
    }
    // Directory order is unspecified, so without the sort two scans of an untouched folder could
    // compare unequal.
    std::sort(stamps.begin(), stamps.end(),
              [](const FileStamp& a, const FileStamp& b) { return a.path < b.path; });
    return stamps;
}

}  // namespace dravo::server
