#pragma once
// Whole-file reads and writes. Reads take regular files only, up to a limit. Writes are atomic:
// the bytes go to `.{name}.tmp` beside the target, which one writer at a time owns (a lock on
// it), are flushed, the temporary file replaces the target by rename and the folder is flushed.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "lib/base/error.h"

namespace sys {

/// Largest file `read_file` reads when the caller states no limit of its own (bytes).
inline constexpr std::uint64_t default_read_limit = 64ull << 20;

/// Reads the whole file, which must be a regular file (links followed) of at most `max_bytes`
/// bytes. A pipe, device or socket fails with "not a regular file" without blocking, a folder
/// with "is a folder", a larger file with "{size} bytes; at most {max_bytes} are read" before
/// anything is read; other failures give the system's text. The caller names the path.
base::Result<std::string> read_file(const std::filesystem::path& path,
                                    std::uint64_t max_bytes = default_read_limit);

/// The temporary file used while `target` is written: `.{name}.tmp` in the same folder.
std::filesystem::path temp_path_for(const std::filesystem::path& target);

/// Writes `bytes` to `target` atomically; the new file gets permission bits `mode`
/// (before the umask). On failure the target is unchanged and the temporary file is removed.
base::Result<void> write_file_atomic(const std::filesystem::path& target, std::string_view bytes,
                                     unsigned mode = 0644);

/// `write_file_atomic` with the temporary file at `temp` instead of beside the target (it must
/// be on the target's file system, so that the rename can replace the target).
base::Result<void> write_file_atomic_via(const std::filesystem::path& target,
                                         const std::filesystem::path& temp, std::string_view bytes,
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
