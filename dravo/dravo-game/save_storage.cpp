/*
 * Chooses where saves live, names the local files and does the reading and writing on disk. Local
 * saves form one folder with the world's document at its top and one file per player in a
 * subfolder. Errors come back as results that name the path and the step that failed.
 */
#include "dravo/dravo-game/save_storage.h"

#include <fmt/format.h>

#include <system_error>

#include "lib/base/text.h"
#include "lib/sys/files.h"

namespace dravo::game {

namespace fs = std::filesystem;

// Hosted saves win over a folder, but only when the link, its platform and its token are all
// present; otherwise the folder is used, and without one there is no location.
std::optional<SaveLocation> save_location(const std::optional<HostedSaveLink>& hosted,
                                          const std::optional<fs::path>& save_folder) {
    if (hosted && hosted->platform && hosted->platform_token) {
        return HostedSaves{
            platform_api::new_platform_client(*hosted->platform, *hosted->platform_token),
            hosted->game};
    }
    if (save_folder) return LocalSaves{*save_folder};
    return std::nullopt;
}

std::string save_file_name(std::string_view name) {
    std::string out;
    const bool valid = base::is_valid_utf8(name);
    std::size_t pos = 0;
    while (pos < name.size()) {
        const char c = name[pos];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-') {
            out.push_back(c);
            ++pos;
            continue;
        }
        // One underscore stands for a whole character in valid UTF-8, and for a single byte
        // otherwise. "Zoë K" becomes "Zo__K.json". Dots and slashes are replaced too, so a name
        // adds no folder levels.
        out.push_back('_');
        if (valid) {
            base::decode_utf8(name, pos);
        } else {
            ++pos;
        }
    }
    return out + ".json";
}

fs::path world_save_path(const LocalSaves& location) { return location.folder / "world.json"; }

fs::path player_save_path(const LocalSaves& location, const SaveKey& key) {
    return location.folder / "players" / save_file_name(key.name);
}

base::Result<void> atomic_write(const fs::path& path, std::string_view bytes) {
    // A bare file name has no parent to create. Folders that already exist are no error.
    if (path.has_parent_path()) {
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        if (error) {
            return base::fail(
                base::Error(error.message())
                    .context(fmt::format("creating {}", path.parent_path().string())));
        }
    }
    auto written = sys::write_file_atomic(path, bytes);
    if (!written) {
        return base::fail(
            std::move(written.error()).context(fmt::format("writing {}", path.string())));
    }
    return {};
}

base::Result<std::optional<std::string>> read_save_file(const fs::path& path) {
    std::error_code error;
    const auto status = fs::status(path, error);
    // A file that does not exist yet is a success with an empty optional, which callers can tell
    // from a failed read. Other status problems go on to the read, which reports its own error.
    if (status.type() == fs::file_type::not_found) return std::optional<std::string>{};
    auto bytes = sys::read_file(path);
    if (!bytes) {
        return base::fail(
            std::move(bytes.error()).context(fmt::format("reading {}", path.string())));
    }
    return std::optional<std::string>(std::move(*bytes));
}

std::string no_account_text(const SaveKey& key) {
    return fmt::format("{} has no account to save under", key.name);
}

}  // namespace dravo::game
