#include "lib/sys/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sys {
namespace fs = std::filesystem;

base::Result<std::string> read_file(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return base::fail(base::Error(std::strerror(errno)));
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return base::fail("is a folder");
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return base::fail(base::Error(std::strerror(err)));
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

base::Result<void> write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return base::fail(base::Error(std::strerror(errno)));
        if (n == 0) return base::fail("failed to write whole buffer");
        done += static_cast<std::size_t>(n);
    }
    return {};
}

fs::path temp_path_for(const fs::path& target) {
    return target.parent_path() / ("." + target.filename().string() + ".tmp");
}

base::Result<void> write_file_atomic(const fs::path& target, std::string_view bytes,
                                     unsigned mode) {
    const fs::path temp = temp_path_for(target);
    // A temporary file left by an earlier crash is replaced, never reused: reusing it would
    // keep its old permission bits and follow a link planted in its place.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return base::fail(base::Error::from_errno("creating " + temp.string(), errno));
    const auto give_up = [&](std::string what) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return base::fail(base::Error::from_errno(what, err));
    };
    if (auto written = write_all(fd, bytes); !written) {
        ::close(fd);
        ::unlink(temp.c_str());
        return base::fail(std::move(written.error()).context("writing " + temp.string()));
    }
    if (::fsync(fd) != 0) return give_up("flushing " + temp.string());
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return base::fail(base::Error::from_errno("closing " + temp.string(), err));
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return base::fail(base::Error::from_errno("replacing " + target.string(), err));
    }
    return {};
}

base::Result<bool> write_file_direct(const fs::path& path, std::string_view bytes,
                                     Existing existing) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC |
                      (existing == Existing::Keep ? O_EXCL : O_TRUNC);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        if (errno == EEXIST && existing == Existing::Keep) return false;
        return base::fail(base::Error(std::strerror(errno)));
    }
    if (auto written = write_all(fd, bytes); !written) {
        ::close(fd);
        return base::fail(std::move(written.error()));
    }
    if (::close(fd) != 0) return base::fail(base::Error(std::strerror(errno)));
    return true;
}

}  // namespace sys
