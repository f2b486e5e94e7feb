#pragma once
// Finds headless Chromium for the tests that run a real browser (header only, so that unit
// tests outside tests/e2e use it without linking the end-to-end support).

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

namespace e2e {

/// The first "chromium" or "chromium-browser" on PATH that may be run.
inline std::optional<std::filesystem::path> find_chromium() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        for (const char* name : {"chromium", "chromium-browser"}) {
            const std::filesystem::path candidate = std::filesystem::path(dir) / name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace e2e
