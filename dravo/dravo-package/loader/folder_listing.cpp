/*
 * Lists folders and reads media files, following symbolic links only while they resolve within the
 * game folder. The link checks compare canonical paths part by part: list_folder applies them to
 * the folder and its entries, link_out_of to the steps of a relative path. Listed entries carry a
 * kind and size, and read_media_file relies on that size before it opens the file.
 */
#include "dravo/dravo-package/loader/folder_listing.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "lib/base/text.h"
#include "lib/sys/files.h"

namespace dravo::package {

namespace fs = std::filesystem;

namespace {

/// Whether `target` (canonical) lies inside `root` (canonical).
bool is_inside(const fs::path& root, const fs::path& target) {
    // Comparing whole components keeps /a/bc from passing as inside /a/b, which a plain text
    // prefix test would allow. A target equal to the root counts as inside.
    auto r = root.begin();
    auto t = target.begin();
    for (; r != root.end(); ++r, ++t) {
        if (t == target.end() || *r != *t) return false;
    }
    return true;
}

}  // namespace

std::string lossy_utf8(std::string_view bytes) {
    if (base::is_valid_utf8(bytes)) return std::string(bytes);
    std::string out;
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t length = base::utf8_sequence_length(bytes, pos);
        // A zero length marks a byte that starts no valid sequence; it is replaced alone, so two
        // such bytes in a row give two U+FFFD.
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++pos;
        } else {
            out.append(bytes.substr(pos, length));
            pos += length;
        }
    }
    return out;
}

bool folder_missing(const fs::path& folder) {
    std::error_code error;
    // The link itself is examined, not its target, so a dangling link counts as present.
    fs::file_status status = fs::symlink_status(folder, error);
    return status.type() == fs::file_type::not_found;
}

std::optional<std::string> link_out_of(const fs::path& game, std::string_view relative) {
    std::error_code root_error;
    // The root is made absolute and canonical because link targets come back in that form, while
    // `game` may be relative.
    const fs::path root = fs::weakly_canonical(fs::absolute(game, root_error), root_error);
    fs::path at = game;
    std::string shown;
    // Parts are added one at a time so that a link in the middle of the path is seen: for
    // images/props/a.png the checks run on images, then images/props, then the file.
    for (const fs::path& part : fs::path(relative)) {
        at /= part;
        if (!shown.empty()) shown += '/';
        shown += part.string();
        std::error_code error;
        const fs::file_status own = fs::symlink_status(at, error);
        if (error || own.type() == fs::file_type::not_found) return std::nullopt;
        if (!fs::is_symlink(own)) continue;
        std::error_code link_error;
        const fs::path target = fs::canonical(at, link_error);
        // A dangling or looping link fails to resolve and is reported like one that leads outside.
        if (root_error || link_error || !is_inside(root, target)) return shown;
    }
    return std::nullopt;
}

std::expected<std::vector<FolderEntry>, std::string> list_folder(const fs::path& game,
                                                                 const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return std::unexpected(error.message());
    std::error_code root_error;
    const fs::path root = fs::weakly_canonical(fs::absolute(game, root_error), root_error);
    // The folder itself may be a link (an `images` that points elsewhere): its entries are
    // read only when it resolves inside the game folder, like every linked entry below.
    std::error_code folder_error;
    const fs::path resolved = fs::canonical(folder, folder_error);
    if (folder_error) return std::unexpected(folder_error.message());
    if (root_error || !is_inside(root, resolved)) return std::unexpected(outside_link_message);

    std::vector<FolderEntry> entries;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) return std::unexpected(error.message());
        FolderEntry entry;
        entry.path = it->path();
        const std::string raw = entry.path.filename().string();
        entry.utf8_name = base::is_valid_utf8(raw);
        entry.name = lossy_utf8(raw);
        std::error_code status_error;
        // This looks at the entry itself; the later fs::status call follows the link and gives the
        // kind of its target.
        fs::file_status own = it->symlink_status(status_error);
        if (fs::is_symlink(own)) {
            // A link is followed only while it stays inside the game folder, so that a game
            // can never pull in files from elsewhere on the machine.
            std::error_code link_error;
            fs::path target = fs::canonical(entry.path, link_error);
            if (link_error || root_error || !is_inside(root, target)) {
                entry.kind = EntryKind::OutsideLink;
                entries.push_back(std::move(entry));
                continue;
            }
        }
        fs::file_status status = fs::status(entry.path, status_error);
        if (fs::is_regular_file(status)) {
            entry.kind = EntryKind::File;
            entry.size = fs::file_size(entry.path, status_error);
        } else if (fs::is_directory(status)) {
            entry.kind = EntryKind::Folder;
        }
        entries.push_back(std::move(entry));
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops and the error
    // has to be caught here.
    if (error) return std::unexpected(error.message());
    // Directory order is unspecified, so it is fixed here. The raw names are compared, since two
    // different names can have the same lossy text.
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return a.path.filename().native() < b.path.filename().native();
    });
    return entries;
}

std::expected<std::optional<std::vector<std::uint8_t>>, PackageError> read_media_file(
    const FolderEntry& entry, const std::string& path, std::uintmax_t max_bytes, Issues& issues) {
    // Sizes are checked before reading so that a huge stray file never lands in memory; such
    // a package could not travel as a bundle anyway.
    if (entry.size > max_bytes) {
        issues.push_back(
            {path, fmt::format("{} bytes; a bundle is at most {}", entry.size, max_bytes)});
        return std::nullopt;
    }
    // The limit is given again because `entry.size` dates from the listing and the file may have
    // changed since.
    auto bytes = sys::read_file(entry.path, max_bytes);
    if (!bytes) {
        return std::unexpected(
            PackageError::io(fmt::format("{}: {}", path, bytes.error().to_string())));
    }
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

}  // namespace dravo::package
