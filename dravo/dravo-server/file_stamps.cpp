/*
 * Walks a game folder and maps each regular file's relative path to its size and modification
 * time.
 */
#include "dravo/dravo-server/file_stamps.h"

#include <system_error>

namespace dravo::server {

FileStamps scan_game_files(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    FileStamps stamps;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        error);
    // An error of the walk itself ends it with the stamps gathered so far, while a file that
    // vanishes before it is examined is just skipped.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code entry_error;
        if (!it->is_regular_file(entry_error)) continue;
        const auto size = it->file_size(entry_error);
        if (entry_error) continue;
        const auto time = it->last_write_time(entry_error);
        if (entry_error) continue;
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
        stamps[fs::relative(it->path(), folder, entry_error).generic_string()] =
            FileStamp{size, static_cast<std::int64_t>(ns)};
    }
    return stamps;
}

}  // namespace dravo::server
