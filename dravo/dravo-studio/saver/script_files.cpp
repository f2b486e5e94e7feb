/*
 * Maps a script key to a file in one of the side folders and writes or deletes it there. Both
 * operations go through `side_folder`, which checks the key and the folder before any path into it
 * is used, and both put the key in front of their error texts.
 */
#include "dravo/dravo-studio/saver/script_files.h"

#include <fmt/format.h>

#include <system_error>

#include "dravo/dravo-package/save/file_writes.h"
#include "lib/sys/files.h"
#include "morva/morva-studio/apply_op.h"

namespace dravo::studio {
namespace {

namespace fs = std::filesystem;

// The side folder of a valid key, created when missing; a link or other file in its place
// refuses.
base::Result<fs::path> side_folder(const fs::path& folder, std::string_view key, bool create) {
    // Must come first: the fixed cuts at 6 and 7 characters rely on a valid key. "server",
    // "client" and "shared" all have six letters, so "server/ui-hud.luau" splits into "server" and
    // "ui-hud.luau".
    if (!morva::studio::valid_script_path(key)) {
        return base::fail("{}: not a script of server/, client/ or shared/", key);
    }
    const fs::path side = folder / std::string(key.substr(0, 6));
    std::error_code error;
    // `symlink_status` describes the link itself; `status` would follow it and report the folder
    // behind it.
    const fs::file_status status = fs::symlink_status(side, error);
    if (fs::is_symlink(status)) return base::fail("{}: {} is a link", key, key.substr(0, 6));
    if (fs::exists(status) && !fs::is_directory(status)) {
        return base::fail("{}: {} is not a folder", key, key.substr(0, 6));
    }
    if (create && !fs::exists(status)) {
        fs::create_directory(side, error);
        if (error) return base::fail("{}: {}", key, error.message());
    }
    return side;
}

}  // namespace

fs::path script_temp_path(const fs::path& folder, std::string_view key) {
    std::string name = ".";
    for (const char c : key) name += c == '/' ? '-' : c;
    name += ".tmp";
    return folder / name;
}

base::Result<void> write_script_file(const fs::path& folder, std::string_view key,
                                     std::string_view source) {
    auto side = side_folder(folder, key, true);
    if (!side) return base::fail(std::move(side.error()));
    const fs::path target = *side / std::string(key.substr(7));
    auto written = sys::write_file_atomic_via(target, script_temp_path(folder, key), source);
    if (!written) return base::fail("{}: {}", key, package::system_text(written.error()));
    return {};
}

base::Result<void> delete_script_file(const fs::path& folder, std::string_view key) {
    // Deleting does not create a missing side folder; the script then counts as already gone.
    auto side = side_folder(folder, key, false);
    if (!side) return base::fail(std::move(side.error()));
    std::error_code error;
    // A link in the script's place goes itself; what it points at stays.
    fs::remove(*side / std::string(key.substr(7)), error);
    if (error && error != std::errc::no_such_file_or_directory) {
        return base::fail("{}: {}", key, error.message());
    }
    return {};
}

}  // namespace dravo::studio
