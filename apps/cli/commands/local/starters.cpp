#include "apps/cli/commands/local/starters.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "apps/cli/commands/local/editor_files.h"
#include "apps/cli/commands/local/embedded_files.h"

#include "lib/sys/files.h"

namespace cli {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view k_start_test =
    "-- Ask the running server for a snapshot. Try checking a specific part\r\n"
    "-- with assert(test.find(\"baseplate\")) in the blank starter.\r\n"
    "test.waitUntil(function()\r\n"
    "    return #test.entities() > 0\r\n"
    "end, 5)\r\n";
constexpr std::string_view k_gitignore = "/runs/\n/types/\n";
constexpr std::string_view k_blank_server_main = "log(\"Hello from the server!\")\n";
constexpr std::string_view k_blank_client_main =
    "Hud.objective(\"Explore the island\")\nlog(\"Island ready\")\n";

/// Writes `bytes` to `path` in one go, creating or truncating it.
base::Result<void> write_whole(const fs::path& path, std::string_view bytes) {
    auto written = sys::write_file_direct(path, bytes, sys::Existing::Truncate);
    if (!written) return base::fail(std::move(written.error()));
    return {};
}

base::Result<void> make_folders(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return base::fail(base::Error(error.message()));
    return {};
}

base::Result<void> write_file(const fs::path& dir, std::string_view relative,
                              std::string_view bytes) {
    const fs::path target = dir / fs::path(relative);
    if (auto made = make_folders(target.parent_path()); !made) return made;
    return write_whole(target, bytes);
}

}  // namespace

base::Result<void> write_starter(const fs::path& dir, std::string_view starter, OutputWriter& out) {
    if (std::find(starter_names.begin(), starter_names.end(), starter) == starter_names.end()) {
        return base::fail("unknown starter {}", starter);
    }
    if (auto made = make_folders(dir); !made) {
        return base::fail(
            std::move(made.error()).context(fmt::format("creating {}", dir.string())));
    }
    std::error_code error;
    fs::directory_iterator listing(dir, error);
    if (error) return base::fail(base::Error(error.message()));
    if (listing != fs::directory_iterator()) {
        return base::fail("{} isn't empty. Choose an empty folder.", dir.string());
    }
    for (const char* folder : {"server", "client", "shared", "tests", ".vscode"}) {
        if (auto made = make_folders(dir / folder); !made) return made;
    }
    for (const EmbeddedFile& row : starter_files()) {
        if (row.group != starter) continue;
        if (auto written = write_file(dir, row.path, row.bytes); !written) return written;
    }
    if (starter == "blank") {
        if (auto written = write_file(dir, "server/main.luau", k_blank_server_main); !written) {
            return written;
        }
        if (auto written = write_file(dir, "client/main.luau", k_blank_client_main); !written) {
            return written;
        }
    }
    if (auto written = write_file(dir, "tests/start.luau", k_start_test); !written) return written;
    if (auto written = write_file(dir, ".gitignore", k_gitignore); !written) return written;
    if (auto refreshed = refresh_editor_files(dir); !refreshed) return refreshed;
    if (auto line = out.line(fmt::format("Created {} in {}", starter, dir.string())); !line) {
        return line;
    }
    return out.line("Open this folder in your editor and run tovlen-cli dev.");
}

}  // namespace cli
