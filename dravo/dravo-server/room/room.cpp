/*
 * Builds the room of one server from a loaded package and gives the small helpers that read or set
 * up its state. The game host is built first, since the word filter, the warnings, the studio
 * session and the service flags all draw on it; if that fails, the caller gets message lines
 * instead of a room. The hosted state is prepared separately, and building the room leaves it
 * unset.
 */
#include "dravo/dravo-server/room/room.h"

#include <algorithm>
#include <cstdio>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-script/api/player_filter.h"
#include "dravo/dravo-server/drafts/drafts.h"
#include "morva/morva-moderation/word_lists.h"
#include "morva/morva-world/players/joins.h"

namespace dravo::server {
namespace {

// The room's filter as the script state masks with it: level 1 every tier, level 0 Strong and
// Severe only.
class RoomWordFilter final : public script::WordFilter {
  public:
    explicit RoomWordFilter(morva::moderation::WordFilter filter) : filter_(std::move(filter)) {}
    std::string mask(std::string_view text, int level) const override {
        return morva::moderation::mask_hits(filter_, level >= 1, text);
    }

  private:
    morva::moderation::WordFilter filter_;
};

}  // namespace

void note_block_services(Room& room) {
    using morva::blocks::HostService;
    for (const morva::world::BlockConfig& block : room.host.world.blocks) {
        const HostService service = block.descriptor.host_service;
        if (service == HostService::leaderboards) room.has_leaderboards = true;
        if (service == HostService::trades) room.trading = true;
    }
}

void install_room_filter(Room& room) {
    // The filter object holds its own copy, so a later change to `room.word_filter` reaches the
    // scripts only after another call.
    game::install_word_filter(room.host, std::make_shared<RoomWordFilter>(room.word_filter));
}

std::string_view role_text(Role role) {
    switch (role) {
        case Role::Mod:
            return "mod";
        case Role::Owner:
            return "owner";
        case Role::Player:
            // Shares the return after the switch, which also gives a text to a value outside the
            // enum.
            break;
    }
    return "player";
}

base::Result<std::optional<HostedState>> load_hosted_link(const ServerOptions& options) {
    if (!options.hosted) return std::optional<HostedState>{};
    const HostOptions& host = *options.hosted;
    const auto key = morva::moderation::parse_ticket_key(host.ticket_key);
    if (!key) return base::fail("--ticket-key is not an ed25519 public key in hex");
    HostedState state;
    // The key is captured by value because the decoder lives on in the hosted state after this
    // function's local is gone.
    state.decode_ticket = [key = *key](std::span<const std::uint8_t> ticket) {
        return morva::moderation::decode_join_ticket(key, ticket);
    };
    state.idle_stop_secs = host.idle_stop_secs;
    state.server_id = host.server_id;
    if (host.studio) state.platform_link = new_hosted_studio(host);
    return std::optional<HostedState>(std::move(state));
}

std::expected<game::GameHost, std::vector<std::string>> new_game_host(
    package::Package package, std::uint64_t seed, const luau::HeapLane* heap_lane, bool watching) {
    game::BuildSources sources;
    sources.keep_run_failures = watching;
    const game::ScriptLimits limits{.heap_lane = heap_lane};
    auto host = game::build_game_host(std::move(package), limits, seed, sources);
    if (host) return std::move(*host);
    std::vector<std::string> lines;
    // The error's kind picks the list that is turned into lines: script errors for `Scripts`,
    // package issues for the other kinds.
    if (host.error().kind == game::GameHostError::Kind::Scripts) {
        for (const auto& error : host.error().script_errors) {
            lines.push_back(game::format_script_error(error));
        }
    } else {
        for (const package::Issue& issue : host.error().issues)
            lines.push_back(problem_line(issue));
    }
    return std::unexpected(std::move(lines));
}

std::vector<std::string> problem_messages(const package::PackageError& error) {
    return error.lines();
}

std::string problem_line(const package::Issue& issue) { return issue.to_string(); }

std::expected<Room, std::vector<std::string>> room_new(
    package::Package package, const std::filesystem::path& game_folder, std::uint64_t seed,
    const std::optional<std::string>& studio_token, bool watching, bool tell_warnings,
    const luau::HeapLane* heap_lane) {
    // The host gets a copy of the package, because the studio session below still reads it and the
    // reload state takes it over at the end.
    auto host = new_game_host(package, seed, heap_lane, watching);
    if (!host) return std::unexpected(std::move(host.error()));
    Room room;
    room.host = std::move(*host);
    room.word_filter = morva::moderation::default_word_filter();
    // Needs both the host and the word filter, so it follows their assignments.
    install_room_filter(room);
    // Derived from the tick rate, which is known once the host is in place.
    room.feed.view_every = game::view_every_for(room.host.world.tick_hz);
    package::Issues warnings;
    // The swap leaves the host's own list empty, so a warning is not reported from there a second
    // time.
    warnings.swap(room.host.warnings);
    // The world's build tells only what the folder's load could not.
    // Where the run's check printed them already, they still reach the feed (a test script
    // can wait for them) but are not printed again.
    for (const package::Issue& warning : warnings) {
        const std::string line = "warning: " + problem_line(warning);
        if (tell_warnings) {
            game::feed_print(room.feed, 0, line);
        } else {
            game::feed_push(room.feed, 0, line);
        }
    }
    // Scripts that failed while starting a watched game are reported as at run time; the
    // creator's next save reloads them.
    for (script::ScriptError& failure : std::exchange(room.host.load_failures, {})) {
        // The text is printed first and then moved into the list of live errors. When the list
        // reports a change, the flag marks that the editors have yet to be told.
        std::string text = "script error in " + game::format_script_error(failure);
        game::feed_print(room.feed, 0, text);
        if (note_live_script_error(room.live_script_errors, game::script_error_path(failure.script),
                                   std::move(text))) {
            room.live_errors_changed = true;
        }
    }
    if (studio_token) {
        // Has to run while `package` is still whole, since it is moved into the reload state
        // below.
        room.studio =
            studio::open_studio_session(*studio_token, game_folder, package, room.host.world);
        // The studio forwards every console line to its editors.
        room.feed.capture.emplace();
    }
    room.reload.stamps = scan_game_files(game_folder);
    room.reload.package = std::move(package);
    // Sets `has_leaderboards`, which the next line tests, so the two cannot change places.
    note_block_services(room);
    if (room.has_leaderboards) room.services.leaderboards = LocalLeaderboards{};
    room.game_folder = game_folder;
    room.seed = seed;
    room.heap_lane = heap_lane;
    room.started_at = std::chrono::steady_clock::now();
    room.last_activity = std::chrono::steady_clock::now();
    room.tick_times.since = room.started_at;
    return room;
}

void mark_hosted_world(Room& room) {
    // Does nothing until the hosted state is set and `note_block_services` has found a trading
    // block, so it has to be called after both. The hook itself may be absent.
    if (room.hosted && room.trading && room.host.hooks.trading.mark_hosted) {
        room.host.hooks.trading.mark_hosted(room.host.world);
    }
}

void build_spectator_names(Room& room, const std::vector<std::string>& names) {
    if (room.hosted) return;
    std::set<std::string> normalised;
    for (const std::string& name : names) {
        // Two names with the same normal form end up as one entry in the set.
        normalised.insert(morva::world::display_name_or_default(name));
    }
    // Replaces the former names as a whole; nothing is added to them. On a hosted server the early
    // return leaves them as they were.
    room.spectator_names = std::move(normalised);
}

std::uint64_t room_clock_ms(const Room& room) {
    const auto elapsed = room.clocks.monotonic() - room.started_at;
    // A replaced clock can read earlier than `started_at`, which `room_new` takes from the steady
    // clock itself. Without this test a negative span would turn into a huge unsigned number. Part
    // milliseconds are cut off, so 1.9 ms gives 1.
    if (elapsed <= std::chrono::steady_clock::duration::zero()) return 0;
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::int64_t room_wall_secs(const Room& room) {
    const auto secs =
        std::chrono::duration_cast<std::chrono::seconds>(room.clocks.wall().time_since_epoch())
            .count();
    // The cast cuts toward zero, so half a second before the epoch already gives 0; this test
    // handles the earlier times.
    return secs < 0 ? 0 : static_cast<std::int64_t>(secs);
}

// Both switches are read at each call, so a change of either one counts from the next call on.
bool voice_available(const Room& room) { return room.voice && room.host.package.manifest.voice; }

}  // namespace dravo::server
