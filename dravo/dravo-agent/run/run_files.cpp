/*
 * Replaces a file and readies a folder with direct system calls, and hands each failure back as
 * text. Neither function keeps state, so they can be called in any order.
 */
#include "dravo/dravo-agent/run/run_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "lib/sys/files.h"

namespace dravo::agent {

std::expected<void, std::string> write_private_file(const std::filesystem::path& path,
                                                    std::string_view text) {
    // A missing file is fine here. unlink takes away a link itself and leaves its target alone.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return std::unexpected(std::strerror(errno));
    // O_EXCL makes this fail with EEXIST when the name reappears after the unlink.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::unexpected(std::strerror(errno));
    auto wrote = sys::write_all(fd, text);
    ::close(fd);
    if (!wrote) return std::unexpected(wrote.error().to_string());
    return {};
}

std::expected<void, std::string> prepare_private_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder.parent_path(), ec);
    if (ec) return std::unexpected(ec.message());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::unexpected(std::strerror(errno));
    }
    struct stat st {};
    // lstat looks at the name itself, so a link to a folder fails S_ISDIR.
    if (::lstat(folder.c_str(), &st) != 0) return std::unexpected(std::strerror(errno));
    // 022 covers the write bits of group and others: mode 0755 passes, 0775 is refused.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0) {
        return std::unexpected(folder.string() + " is not a private folder of this user");
    }
    return {};
}

}  // namespace dravo::agent
