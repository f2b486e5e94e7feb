#include "lib/sys/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sys {
namespace fs = std::filesystem;

namespace {

/// Closes a descriptor when it goes out of scope.
struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

std::unexpected<base::Error> too_large(std::uint64_t size, std::uint64_t max_bytes) {
    return base::fail("{} bytes; at most {} are read", size, max_bytes);
}

}  // namespace

base::Result<std::string> read_file(const fs::path& path, std::uint64_t max_bytes) {
    // O_NONBLOCK keeps the open of a pipe without a writer from waiting forever; only regular
    // files are read past the open, and for them the flag changes nothing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return base::fail(base::Error(std::strerror(errno)));
    const FdCloser closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return base::fail(base::Error(std::strerror(errno)));
    if (S_ISDIR(info.st_mode)) return base::fail("is a folder");
    if (!S_ISREG(info.st_mode)) return base::fail("not a regular file");
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > max_bytes) return too_large(size, max_bytes);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return base::fail(base::Error(std::strerror(errno)));
        }
        if (n == 0) break;
        // The file may grow while it is read: the limit holds for what is read, too.
        if (bytes.size() + static_cast<std::size_t>(n) > max_bytes) {
            return too_large(bytes.size() + static_cast<std::size_t>(n), max_bytes);
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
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
    const std::string name = target.filename().string();
    return target.parent_path() / ("." + name + ".tmp");
}

namespace {

/// Opens the temporary file of a target and takes its lock; gives the descriptor, or -1 with
/// errno set. The descriptor names a file this call created, that the path still names, and
/// that no other writer holds: two writers of one target never share a temporary file.
int open_owned_temp(const fs::path& temp, unsigned mode) {
    for (;;) {
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        const bool created = fd >= 0;
        if (!created) {
            if (errno != EEXIST) return -1;
            // Another writer's file, or one left by a crash: wait for whoever holds it.
            fd = ::open(temp.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (fd < 0) {
                if (errno == ENOENT) continue;
                // A link or special file in its place is never a writer's: it goes.
                if (errno == ELOOP || errno == ENXIO) {
                    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return -1;
                    continue;
                }
                return -1;
            }
        }
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int err = errno;
                ::close(fd);
                errno = err;
                return -1;
            }
        }
        struct stat own {
        }, named{};
        const bool still_named = ::fstat(fd, &own) == 0 && ::lstat(temp.c_str(), &named) == 0 &&
                                 own.st_dev == named.st_dev && own.st_ino == named.st_ino;
        if (still_named && created) return fd;
        // A file that was published or removed meanwhile is left alone; one found in place
        // is replaced, never reused: reusing it would keep its old permission bits.
        const bool removed = !still_named || ::unlink(temp.c_str()) == 0 || errno == ENOENT;
        const int err = errno;
        ::close(fd);
        if (!removed) {
            errno = err;
            return -1;
        }
    }
}

/// Flushes the folder's entry list so that a rename in it survives a crash.
base::Result<void> sync_folder(const fs::path& folder) {
    const fs::path name = folder.empty() ? fs::path(".") : folder;
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return base::fail(base::Error::from_errno("opening " + name.string(), errno));
    const FdCloser closer{fd};
    if (::fsync(fd) != 0 && errno != EINVAL) {
        return base::fail(base::Error::from_errno("flushing " + name.string(), errno));
    }
    return {};
}

}  // namespace

base::Result<void> write_file_atomic(const fs::path& target, std::string_view bytes,
                                     unsigned mode) {
    return write_file_atomic_via(target, temp_path_for(target), bytes, mode);
}

base::Result<void> write_file_atomic_via(const fs::path& target, const fs::path& temp,
                                         std::string_view bytes, unsigned mode) {
    const int fd = open_owned_temp(temp, mode);
    if (fd < 0) return base::fail(base::Error::from_errno("creating " + temp.string(), errno));
    // The lock lasts until the descriptor closes, after the rename.
    const FdCloser closer{fd};
    const auto give_up = [&](base::Error error) {
        ::unlink(temp.c_str());
        return base::fail(std::move(error));
    };
    if (auto written = write_all(fd, bytes); !written) {
        return give_up(std::move(written.error()).context("writing " + temp.string()));
    }
    if (::fsync(fd) != 0)
        return give_up(base::Error::from_errno("flushing " + temp.string(), errno));
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        return give_up(base::Error::from_errno("replacing " + target.string(), errno));
    }
    if (auto synced = sync_folder(target.parent_path()); !synced) return synced;
    if (temp.parent_path() != target.parent_path()) return sync_folder(temp.parent_path());
    return {};
}

base::Result<bool> write_file_direct(const fs::path& path, std::string_view bytes,
                                     Existing existing) {
    const int flags =
        O_WRONLY | O_CREAT | O_CLOEXEC | (existing == Existing::Keep ? O_EXCL : O_TRUNC);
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
