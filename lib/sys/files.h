#pragma once
// Whole-file reads and writes. Writes are atomic: the bytes go to `.{name}.tmp` beside the
// target, are flushed, and the temporary file then replaces the target by rename.

#include <filesystem>
#include <string>
#include <string_view>

#include "lib/base/error.h"

namespace sys {

/// Reads the whole file. Fails with the system's text (the caller adds "reading {}").
base::Result<std::string> read_file(const std::filesystem::path& path);

/// The temporary file used while `target` is written: `.{name}.tmp` in the same folder.
std::filesystem::path temp_path_for(const std::filesystem::path& target);

/// Writes `bytes` to `target` atomically; the new file gets permission bits `mode`
/// (before the umask). On failure the target is unchanged and the temporary file is removed.
base::Result<void> write_file_atomic(const std::filesystem::path& target, std::string_view bytes,
                                     unsigned mode = 0644);

/// Writes all of `bytes` to the open descriptor `fd`, retrying short and interrupted writes.
/// Fails with the system's text (or "failed to write whole buffer" when no progress is made).
base::Result<void> write_all(int fd, std::string_view bytes);

/// How `write_file_direct` treats an existing file.
enum class Existing {
    Truncate,  ///< replace its content
    Keep,      ///< leave it as it is and write nothing
};

/// Writes `bytes` to `path` in one write that creates the file (mode 0644 before the umask), or,
/// when it exists, truncates it or leaves it alone as `existing` says. Not atomic: for files a
/// crash may leave half-written only where that does no harm. Gives whether it wrote.
base::Result<bool> write_file_direct(const std::filesystem::path& path, std::string_view bytes,
                                     Existing existing);

}  // namespace sys
