#pragma once
// The room: the live game of one server (game host, line feed, sessions, bans, names and the
// per-room switches), as the server start-up builds it, and the turning of a failed game load
// into message lines.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dravo/dravo-game/game_host.h"
#include "dravo/dravo-game/line_feed.h"
#include "dravo/dravo-game/room_saves.h"
#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-package/package.h"
#include "dravo/dravo-server/file_stamps.h"
#include "dravo/dravo-server/options.h"
#include "morva/morva-moderation/word_filter.h"

namespace dravo::server {

/// A session's standing; a sender may act only on a target of a lower role.
enum class Role : std::uint8_t { Player = 0, Mod = 1, Owner = 2 };

/// "player", "mod" or "owner".
std::string_view role_text(Role role);

/// One connected client.
struct Session {
    net::ConnHandle handle;
    bool joined = false;
    std::string display_name;
    std::optional<std::string> account_handle;
    std::optional<std::int64_t> account_id;
    Role role = Role::Player;
};

/// The hosted server's state that the room keeps: its stop rule and its draft keeping.
struct HostedState {
    std::optional<std::uint64_t> idle_stop_secs;
    /// Keeps the studio's last draft on exit and says whether it is safe; unset: the server
    /// keeps no hosted drafts.
    std::function<bool()> keep_last_draft;
    std::vector<CheckpointRow> checkpoints;
    /// When the stop check first found no joined player (wall clock).
    std::optional<std::chrono::system_clock::time_point> empty_since;
};

/// Checks the hosted link before the server thread exists: its ticket key must be an ed25519
/// public key in hex. Nothing without a hosted link.
base::Result<std::optional<HostedState>> load_hosted_link(const ServerOptions& options);

/// What the folder watch compares against.
struct ReloadState {
    /// The package the room was built from or last reloaded.
    package::Package package;
    FileStamps stamps;
};

/// The live game of one server; touched only by the server main task.
struct Room {
    game::GameHost host;
    game::TestFeed feed;
    bool trading = false;
    bool has_leaderboards = false;
    ReloadState reload;
    morva::moderation::WordFilter word_filter;
    std::optional<HostedState> hosted;
    /// Present when the server saves (a save location and a game with the save block).
    std::optional<game::RoomSaves> saves;
    std::filesystem::path game_folder;
    std::uint64_t seed = 0;
    std::chrono::steady_clock::time_point started_at;
    std::chrono::steady_clock::time_point last_activity;
    bool voice = true;
    std::uint32_t fill_bots = 0;
    bool host_bot = false;
    bool guest_account = false;
    /// Keyed by connection number.
    std::map<net::ConnId, Session> sessions;
    /// Banned account ids.
    std::set<std::int64_t> bans;
    /// The account a ban of this room took for each lower-cased account handle.
    std::map<std::string, std::int64_t> banned_handles;
    std::set<std::string> room_names;
};

/// The room's game host: `build_game_host` with the room's script limits.
std::expected<game::GameHost, std::vector<std::string>> new_game_host(package::Package package,
                                                                      std::uint64_t seed);

/// A failed package load as lines: one per problem, else the single error text.
std::vector<std::string> problem_messages(const package::PackageError& error);

/// "{path}: {message}".
std::string problem_line(const package::Issue& issue);

/// Builds the room; the lines say why it cannot be built. Prints and feeds the build warnings.
std::expected<Room, std::vector<std::string>> room_new(package::Package package,
                                                       const std::filesystem::path& game_folder,
                                                       std::uint64_t seed,
                                                       const std::optional<std::string>& studio);

/// Gives the game host's scripts their own copy of the room's word filter.
void install_room_filter(Room& room);

/// Stores the names, each normalised as a display name, as an ordered set.
void set_room_names(Room& room, const std::vector<std::string>& names);

}  // namespace dravo::server
