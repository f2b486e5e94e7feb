#pragma once
// Where saves live: a local folder (`world.json` and `players/<file>`) or the platform's hosted
// save endpoints ("/api/hosted/{game}/world", "/api/hosted/{game}/players/{account}"), and
// the file operations of local saves. Local saves are filed by the player's name, hosted saves
// by the account id.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "dravo/dravo-platform-api/platform_client.h"
#include "lib/base/error.h"

namespace dravo::game {

/// Saves in a local folder.
struct LocalSaves {
    std::filesystem::path folder;
};

/// Saves on the platform, for one game.
struct HostedSaves {
    platform_api::PlatformClient client;
    std::string game;
};

/// Where a server saves.
using SaveLocation = std::variant<LocalSaves, HostedSaves>;

/// What a player's save is filed under: the account (hosted) or the name as the player asked
/// for it when joining (local).
struct SaveKey {
    std::optional<std::uint64_t> account;
    std::string name;
    bool operator==(const SaveKey&) const = default;
};

/// The parts of a hosted link that choose a hosted save location.
struct HostedSaveLink {
    std::optional<std::string> platform;
    /// A secret: never shown.
    std::optional<std::string> platform_token;
    std::string game;
};

/// Hosted when the link has both the platform and its token; else local in `save_folder`;
/// else none (the server does not save).
std::optional<SaveLocation> save_location(const std::optional<HostedSaveLink>& hosted,
                                          const std::optional<std::filesystem::path>& save_folder);

/// A local save file name: ASCII letters, digits and "-" kept, every other character one "_",
/// then ".json" ("Ann Lee!" gives "Ann_Lee_.json").
std::string save_file_name(std::string_view name);

/// `<folder>/world.json`.
std::filesystem::path world_save_path(const LocalSaves& location);

/// `<folder>/players/<save_file_name(name)>`.
std::filesystem::path player_save_path(const LocalSaves& location, const SaveKey& key);

/// Writes the file whole: missing folders are created ("creating {}"), the bytes go to a
/// temporary file beside it, which then replaces the file ("writing {}"). The file is the old
/// one or the new one, never a part.
base::Result<void> atomic_write(const std::filesystem::path& path, std::string_view bytes);

/// The whole file; none when there is no file; "reading {}" with the system's text otherwise.
base::Result<std::optional<std::string>> read_save_file(const std::filesystem::path& path);

/// "{} has no account to save under" with the key's name.
std::string no_account_text(const SaveKey& key);

}  // namespace dravo::game
