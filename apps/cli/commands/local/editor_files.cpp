#include "apps/cli/commands/local/editor_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "apps/cli/commands/local/check.h"
#include "apps/cli/commands/local/editor_types.h"
#include "dravo/dravo-package/loader/folder_listing.h"
#include "lib/sys/files.h"

namespace cli {
namespace fs = std::filesystem;
namespace {

/// Creates `path` with `bytes` unless it exists; an existing file is left as it is.
base::Result<void> create_once(const fs::path& path, std::string_view bytes) {
    auto written = sys::write_file_direct(path, bytes, sys::Existing::Keep);
    if (!written) return base::fail(std::move(written.error()));
    return {};
}

constexpr std::string_view error_prefix = "error: ";

/// `text` without trailing white space.
std::string trim_end(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '\t')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

base::Result<void> refresh_editor_files(const fs::path& dir) {
    if (auto types = generate_types(dir); !types) {
        // The command line prints "error: " before a failure: the first problem's own prefix
        // goes, so that every problem line carries the prefix once.
        std::string text = trim_end(render_issues(types.error(), {}));
        if (text.starts_with(error_prefix)) text.erase(0, error_prefix.size());
        return base::fail(base::Error(std::move(text)));
    }
    const std::pair<const char*, std::string_view> files[] = {
        {".luaurc", luaurc_text},
        {".vscode/settings.json", vscode_settings_text},
        {".vscode/extensions.json", vscode_extensions_text},
    };
    // The settings files are created only where none exists, never written through a link;
    // a `.vscode` folder linked elsewhere would still take new files outside the game.
    if (dravo::package::link_out_of(dir, ".vscode")) {
        return base::fail("{}: {}", (dir / ".vscode").string(),
                          dravo::package::outside_link_message);
    }
    std::error_code error;
    fs::create_directories(dir / ".vscode", error);
    if (error) return base::fail(base::Error(error.message()));
    for (const auto& [name, bytes] : files) {
        if (auto made = create_once(dir / name, bytes); !made) return made;
    }
    return {};
}

void refresh_editor_files_or_warn(const fs::path& dir) {
    if (auto refreshed = refresh_editor_files(dir); !refreshed) {
        const std::string line =
            "Couldn't refresh editor types: " + refreshed.error().to_string() + "\n";
        std::fputs(line.c_str(), stderr);
    }
}

}  // namespace cli
