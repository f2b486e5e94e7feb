#pragma once
// Listing one folder of a game: its entries in byte order of their names, with each entry's
// name as text and what kind of entry it is. Shared by the loader and the media readers.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/package.h"

namespace dravo::package {

/// What a listed entry is (links are followed when they stay inside the game folder).
enum class EntryKind : std::uint8_t { File, Folder, Other, OutsideLink };

/// One entry of a folder.
struct FolderEntry {
    /// The name as text; bytes that are not UTF-8 become U+FFFD.
    std::string name;
    /// Whether the name is valid UTF-8 as it stands.
    bool utf8_name = true;
    std::filesystem::path path;
    EntryKind kind = EntryKind::Other;
    /// Size of a file (bytes).
    std::uintmax_t size = 0;
};

/// The message for an entry that links outside the game folder.
inline constexpr const char* outside_link_message = "links to a place outside the game folder";

/// Whether `folder` exists (a missing folder counts as empty; any other failure is a reason).
/// On success the entries of `folder`, sorted by name; `game` is the game folder that links
/// must stay inside. The error is the system's text, or `outside_link_message` when `folder`
/// itself resolves outside the game folder.
std::expected<std::vector<FolderEntry>, std::string> list_folder(
    const std::filesystem::path& game, const std::filesystem::path& folder);

/// The first part of `relative` (a "/"-separated path inside `game`, such as "images/props/a.png")
/// that exists and is a link resolving outside `game` (or that cannot be resolved), as the
/// relative path up to that part ("images"); none when every existing part stays inside. What
/// does not exist yet is no link. Readers and writers call it before following the path.
std::optional<std::string> link_out_of(const std::filesystem::path& game,
                                       std::string_view relative);

/// Whether `folder` is missing (listing it would fail with "not found").
bool folder_missing(const std::filesystem::path& folder);

/// The bytes of a listed media file at `path`; a file above `max_bytes` gives the issue
/// "{} bytes; a bundle is at most {}" and none; a read failure gives `Io` "{path}: {text}".
std::expected<std::optional<std::vector<std::uint8_t>>, PackageError> read_media_file(
    const FolderEntry& entry, const std::string& path, std::uintmax_t max_bytes, Issues& issues);

/// `bytes` with every sequence that is not UTF-8 replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

}  // namespace dravo::package
