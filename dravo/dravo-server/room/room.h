#pragma once
// The room: the live game of one server (game host, line feed, sessions with their joined
// players and spectators, bans, names and the per-room switches), as the server start-up
// builds it, and the turning of a failed game load into message lines.
//
// Sessions and pointers: any send, kick or game call (and whatever prints, ticks or runs
// scripts on the way) may erase sessions from `Room::sessions`, which leaves every `Session*`
// and `SessionPlayer*` into them dangling. Code holds the `net::ConnId` across such calls and
// finds the session again after them; a pointer lives only within a stretch that calls none
// of them. The sanitizer build checks the rule: `Room::sessions_erased` counts erasures, and a
// `HeldSession` (sessions.h) asserts that none happened while it was held.

#include <chrono>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "dravo/dravo-game/game_host.h"
#include "dravo/dravo-game/line_feed.h"
#include "dravo/dravo-game/room_saves.h"
#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-package/package.h"
#include "dravo/dravo-server/commerce/platform_services.h"
#include "dravo/dravo-server/drafts/checkpoint_state.h"
#include "dravo/dravo-server/drafts/images_state.h"
#include "dravo/dravo-server/lines/console_ring.h"
#include "dravo/dravo-server/lines/live_script_errors.h"
#include "dravo/dravo-server/mcp_thread/agent_state.h"
#include "dravo/dravo-server/reload/reload_state.h"
#include "dravo/dravo-server/session/options.h"
#include "dravo/dravo-server/studio/hosted_studio.h"
#include "dravo/dravo-server/tick/metrics.h"
#include "dravo/dravo-studio/session/session.h"
#include "dravo/dravo-testctl/hub.h"
#include "morva/morva-avatar/starter/avatar_look.h"
#include "morva/morva-gameui/client_ui.h"
#include "morva/morva-moderation/tickets.h"
#include "morva/morva-moderation/voice.h"
#include "morva/morva-moderation/word_filter.h"
#include "morva/morva-playtest/state/bot_state.h"
#include "morva/morva-world/replica/session.h"
#include "morva/morva-zib/host.h"

namespace dravo::server {

using studio::StudioSession;

/// A session's standing; a sender may act only on a target of a lower role.
enum class Role : std::uint8_t { Player = 0, Mod = 1, Owner = 2 };

/// "player", "mod" or "owner".
std::string_view role_text(Role role);

/// What a join hands to the admission; kept whole with the joined player.
struct JoinProfile {
    /// Platform account number; none on a local server.
    std::optional<std::int64_t> account;
    std::optional<std::uint64_t> user_id;
    std::optional<std::int64_t> extra_value;
    /// The shown name, masked.
    std::string name;
    std::vector<std::int64_t> friends;
    /// The platform handle; none on a local server.
    std::optional<std::string> handle;
    /// The ticket's outfit; none on a local server.
    std::optional<morva::avatar::AvatarLook> outfit;
    /// Accounts whose chat lines the player does not get.
    std::set<std::int64_t> blocked;
    /// The strict form of chat: for every ticket but an adult one, and for a player without a
    /// ticket (a local server's).
    bool restricted = true;
    bool guest = false;
    Role role = Role::Player;
    /// Handed with the outfit to the `Avatar` values.
    std::uint8_t avatar_byte = 0;
};

using morva::moderation::TicketClaims;
using morva::moderation::TicketError;

/// Decodes a ticket and checks the platform's signature.
using TicketDecoder =
    std::function<std::expected<TicketClaims, TicketError>(std::span<const std::uint8_t>)>;

/// The joined part of a session.
struct SessionPlayer {
    /// Room clock (ms) of the last valid voice frame that reached the rate limit.
    std::optional<std::uint64_t> voice_last;
    /// Voice frame budget.
    double voice_tokens = 10.0;
    /// The player's voice switches and muted player ids.
    morva::moderation::VoiceState voice;
    /// Voice is refused (guests).
    bool voice_barred = false;
    /// The profile's friends, and its blocked accounts in ascending order, for voice.
    std::vector<std::int64_t> voice_friends;
    std::vector<std::int64_t> voice_blocked;
    JoinProfile profile;
    /// The name shown for the player; lookups by name compare it.
    std::optional<std::string> display_name;
    /// A second name by which the voice commands may name the player.
    std::optional<std::string> handle_name;
    /// The world updates sent and acknowledged: what the next update is built from, and
    /// whether an unacknowledged full update holds the session back.
    morva::world::ReplicaSessionTicks replica;
    /// Tick of the last input that changed anything or carried an action.
    std::optional<std::uint32_t> last_active;
    net::InputState last_input;
    /// Accounts whose chat lines are not delivered to this player.
    std::set<std::int64_t> blocked;
    /// The player's key in the game host.
    std::uint32_t player_id = 0;
    /// Script id of the player's entity.
    std::uint32_t entity = 0;
    bool restricted = false;
    bool guest = false;
    Role role = Role::Player;

    /// The platform account number, if any.
    std::optional<std::int64_t> account() const { return profile.account; }
};

/// One connection's entry in the room.
struct Session {
    /// Present once the connection joined as a player.
    std::optional<SessionPlayer> player;
    /// The spectator name, once the connection watches as a spectator.
    std::optional<std::string> spectator;
    /// The spectator's world updates sent and acknowledged.
    morva::world::ReplicaSessionTicks spectator_replica;
    /// Effect events picked for this connection on ticks that sent it no snapshot; the next
    /// snapshot carries them first.
    std::vector<net::EffectEvent> held_effects;
    net::ConnHandle handle;
    /// The connection comes from this machine, without a page of another origin.
    bool loopback = false;
};

/// The hosted server's state that the room keeps: its stop rule, its tickets and its studio
/// part.
struct HostedState {
    std::optional<std::uint64_t> idle_stop_secs;
    /// Present on a server run as a hosted studio.
    std::optional<HostedStudio> platform_link;
    /// When the stop check first found no joined player in the current empty spell (Unix s).
    std::optional<std::int64_t> empty_since;
    /// The `active` list of the last players line the tick printed.
    std::vector<std::int64_t> reported_active;
    /// The `spectating` count of that line.
    std::uint32_t reported_spectating = 0;
    /// This server's id, as join tickets name it.
    std::string server_id;
    /// Checks and decodes join tickets with the platform's key.
    TicketDecoder decode_ticket;
};

/// A bot player of the room that fills the game; it has no connection.
struct FillBot {
    std::uint32_t player_id = 0;
    /// Script id of the bot's character entity.
    std::uint32_t entity = 0;
    /// Facing of the bot's last input (rad).
    float last_facing = 0;
    /// The bot's memory and personality.
    morva::playtest::BotState state;
    /// The bot's copy of the menus the game holds open for it.
    morva::gameui::ClientUi menus;
};

/// The room's clocks, replaceable in tests.
struct RoomClocks {
    std::function<std::chrono::steady_clock::time_point()> monotonic =
        std::chrono::steady_clock::now;
    std::function<std::chrono::system_clock::time_point()> wall = std::chrono::system_clock::now;
};

/// Checks the hosted link before the server thread exists: its ticket key must be an ed25519
/// public key in hex. Nothing without a hosted link.
base::Result<std::optional<HostedState>> load_hosted_link(const ServerOptions& options);

/// The live game of one server; touched only by the server main task.
struct Room {
    game::GameHost host;
    game::TestFeed feed;
    /// The test-control hub the room sends world views to, when the server runs one.
    std::optional<testctl::TestHub> test_hub;
    bool trading = false;
    bool has_leaderboards = false;
    ReloadState reload;
    morva::moderation::WordFilter word_filter;
    std::optional<HostedState> hosted;
    /// Present when the server saves (a save location and a game with the save block).
    std::optional<game::RoomSaves> saves;
    std::filesystem::path game_folder;
    std::uint64_t seed = 0;
    /// The heap lane of the room's script states, held by the server's thread for the room's
    /// life; none: the system places their memory.
    const luau::HeapLane* heap_lane = nullptr;
    std::chrono::steady_clock::time_point started_at;
    std::chrono::steady_clock::time_point last_activity;
    bool voice = true;
    /// How many fill bots host control allows now.
    std::uint32_t bots_allowed = 0;
    /// The room's fill bots, oldest first.
    std::vector<FillBot> fill_bots;
    /// Fill bots ever joined in this room.
    std::uint32_t bot_serial = 0;
    /// Tick of the last fill-bot join.
    std::optional<std::uint32_t> last_bot_join;
    /// The host persona switch; nothing in the program turns it on.
    bool host_bot = false;
    /// The persona's fill bot player id while the persona is in the game.
    std::optional<std::uint32_t> persona_player;
    /// The host bot, made on the persona's first arrival and kept for the room's life.
    std::optional<morva::zib::HostBot> zib;
    bool guest_account = false;
    /// One entry per open connection, in ascending connection order.
    std::map<net::ConnId, Session> sessions;
    /// Sessions erased so far (through `take_session`), for the check of held sessions.
    std::uint64_t sessions_erased = 0;
    /// Bytes queued per connection since the traffic figures were last read.
    std::map<net::ConnId, std::uint64_t> bytes_sent;
    /// Per connection source, the room clock (ms) up to which it used its connection budget.
    std::unordered_map<std::string, std::uint64_t> connect_budget;
    /// `Connected` events from a known source on a hosted server (wrapping).
    std::uint32_t connect_count = 0;
    /// Banned platform account numbers.
    std::set<std::int64_t> banned_accounts;
    /// The account a ban of this room took for each lower-cased account handle.
    std::map<std::string, std::int64_t> banned_handles;
    /// Display names that may watch as spectators from this machine.
    std::set<std::string> spectator_names;
    /// The newest chat lines, oldest first (at most `chat_history_lines`).
    std::deque<std::string> chat_history;
    /// The running game's script errors, and whether they changed since editors were told.
    std::vector<LiveScriptError> live_script_errors;
    bool live_errors_changed = false;
    /// The newest console lines for the MCP endpoint (filled while the feed captures).
    ConsoleRing console;
    /// Present while the server runs a studio.
    std::optional<StudioSession> studio;
    /// Present while the server runs an AI agent beside its studio.
    std::optional<AgentChat> agent;
    /// Agent updates waiting for room in the editors' queues.
    AgentRelay agent_relay;
    DraftImagesState images;
    CheckpointState checkpoints;
    RoomClocks clocks;
    /// The platform services (billboard ad, leaderboards, trade logs, commerce).
    PlatformServices services;
    /// The tick's timings since the last metrics line.
    TickTimes tick_times;
    /// The once-a-room warning about effect events over a client's cap was printed.
    bool effects_warned = false;
};

/// Chat lines the room keeps as a report's context.
inline constexpr std::size_t chat_history_lines = 50;

/// Milliseconds of the room's monotonic clock since the room was built (saturating).
std::uint64_t room_clock_ms(const Room& room);

/// Whole seconds of the wall clock since the Unix epoch; 0 before it.
std::int64_t room_wall_secs(const Room& room);

/// Whether voice is available: the server relays voice and the game's manifest switches it on.
bool voice_available(const Room& room);

/// The room's game host: `build_game_host` with the room's script limits, its states in
/// `heap_lane` (the room's, owned by the calling thread; none: the system places them);
/// `watching` keeps going past scripts that fail while running
/// (`BuildSources::keep_run_failures`).
std::expected<game::GameHost, std::vector<std::string>> new_game_host(
    package::Package package, std::uint64_t seed, const luau::HeapLane* heap_lane,
    bool watching = false);

/// A failed package load as lines: one per problem, else the single error text.
std::vector<std::string> problem_messages(const package::PackageError& error);

/// "{path}: {message}".
std::string problem_line(const package::Issue& issue);

/// Builds the room; the lines say why it cannot be built. Feeds the build warnings, and prints
/// them unless `tell_warnings` is off (a `test` run's check told them). With a studio token the room opens
/// its studio session (and its line feed captures every line for the studio's console). A
/// `watching` room starts past scripts that fail while running their top level and reports
/// those failures as script errors at run time. The room's script states, and those of every
/// rebuild, lie in `heap_lane` (owned by the calling thread, which runs the room; none: the
/// system places them).
std::expected<Room, std::vector<std::string>> room_new(
    package::Package package, const std::filesystem::path& game_folder, std::uint64_t seed,
    const std::optional<std::string>& studio_token, bool watching = false,
    bool tell_warnings = true, const luau::HeapLane* heap_lane = nullptr);

/// Gives the game host's scripts their own copy of the room's word filter.
void install_room_filter(Room& room);

/// Notes the host services the game's blocks need (`has_leaderboards`, `trading`); a service
/// once noted stays.
void note_block_services(Room& room);

/// On a hosted server whose game trades, tells the trading block its world is hosted (so
/// players without an admitted account are guests from the first join on).
void mark_hosted_world(Room& room);

/// Fills the spectator names (a local server only), each normalised as a display name.
void build_spectator_names(Room& room, const std::vector<std::string>& names);

}  // namespace dravo::server
