/*
 * Builds folder paths from the environment, the password database and /proc, without creating the
 * folders or checking that they exist.
 */
#include "lib/sys/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace sys {
namespace fs = std::filesystem;

base::Result<fs::path> app_data_dir() {
    // An empty or relative value is passed over and HOME is tried next.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg);
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // `home` then points into storage a later getpwuid may overwrite; the returned path copies
        // it.
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) home = entry->pw_dir;
    }
    if (!home || !*home) return base::fail("could not find the config dir: HOME is not set");
    return fs::path(home) / ".config";
}

base::Result<fs::path> tovlen_data_dir() {
    auto dir = app_data_dir();
    if (!dir) return dir;
    return *dir / "tovlen";
}

base::Result<fs::path> executable_dir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return base::fail(base::Error::from_errno("finding the executable", ec.value()));
    return exe.parent_path();
}

}  // namespace sys
