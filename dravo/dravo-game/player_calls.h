#pragma once
// What the room does to the game for one player or connection: joins (new or a held seat
// taken back), leaves, held seats, inputs and key names, remote events, UI replies routed to
// their owners, the UI a rejoining client is given again, and the voice listeners of the other
// sessions. None of these calls fails on an unknown player: the world ignores it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-game/game_host.h"
#include "dravo/dravo-script/api/player_filter.h"
#include "lib/base/error.h"
#include "morva/morva-world/input/control_input.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/replica/update.h"

namespace dravo::game {

/// A join as the room asks for it: the name the player asked for, and the reconnect token the
/// room gave this guest at an earlier join (empty for a first join).
struct JoinRequest {
    std::string name;
    std::string reconnect_token;
};

/// Stores the player's latest input for the next tick; ignored while the seat is held.
void set_player_input(GameHost& host, PlayerKey player, const morva::world::ControlInput& input);

/// Stores the player's key names (first 32; a malformed name becomes "" in its place); a
/// changed list clears the player's held keys.
void set_player_key_names(GameHost& host, PlayerKey player, std::vector<std::string> names);

/// The entity of the player's record; 0 when the world has none.
ScriptId player_entity(const GameHost& host, PlayerKey player);

/// How many players are joined (held seats included).
std::size_t joined_player_count(const GameHost& host);

/// A guest join: the held guest seat issued the request's reconnect token is taken back, else a
/// new player joins (and keeps the token for a later return). Fails only when the world has no
/// ids or keys left.
base::Result<morva::world::JoinedPlayer> join_player(GameHost& host, const JoinRequest& request);

/// A join with a platform account: that account's held seat is taken back, else a new player
/// joins with the account recorded.
base::Result<morva::world::JoinedPlayer> join_player_with_account(GameHost& host,
                                                                  const JoinRequest& request,
                                                                  std::uint64_t account);

/// Whether a held seat of the account waits.
bool held_seat_for_account(const GameHost& host, std::uint64_t account);

/// Whether a held guest seat waits for the request's reconnect token.
bool held_seat_for_name(const GameHost& host, const JoinRequest& request);

/// Holds the seat after a disconnect: inputs cleared, marked held, frozen ("disconnect").
void hold_seat(GameHost& host, PlayerKey player);

/// The player leaves the world for good.
void leave_player(GameHost& host, PlayerKey player);

/// Queues a remote event from the player for the scripts' next tick (dropped for a player
/// the world does not know).
void queue_remote_event(GameHost& host, PlayerKey player, std::string name,
                        morva::schema::ValueList args);

/// The script-defined component kinds with their fields, in registry order.
std::vector<morva::world::ComponentDef> component_schemas(const GameHost& host);

/// Installs the room's word filter in the script state (it masks what clients send).
void install_word_filter(GameHost& host, std::shared_ptr<const script::WordFilter> filter);

/// A text the game wrote, as other players see it where it holds the writer's masked text
/// (unchanged with `show_as_written`).
std::string player_text_for_viewer(const GameHost& host, PlayerKey writer, std::string_view text,
                                   bool show_as_written);

/// Routes a client's UI reply to its owner: a kit that claims it; else the block whose UI-reply
/// hook claims it (the engine's own menus: bag drops, map places, the tutorial card, the emote
/// wheel, pets), charged to the pick budget; else, when it is the scripts', past every block's
/// reply check (the world drop) to the scripts.
void handle_ui_reply(GameHost& host, PlayerKey player, net::UiReply reply);

/// The messages that give a client that joins again its whole UI: the scripts' menus and
/// panels, each block's player view, then the kit blocks' state. `views_sent` is not changed.
std::vector<net::UiMessageDto> ui_state_for_rejoin(GameHost& host, PlayerKey player);

/// True when a session needs no update this tick: an update was sent, nothing acknowledges it
/// yet (no acknowledgement, or one below the last sent tick), and the newest recorded tick is
/// less than `window` ticks past the last sent one.
bool replica_in_window(std::uint32_t newest_tick, std::uint32_t window,
                       std::optional<std::uint32_t> acked, std::optional<std::uint32_t> last_sent);

/// The same for a session of this game: the newest tick of its history and its window.
bool replica_in_window(const GameHost& host, std::optional<std::uint32_t> acked,
                       std::optional<std::uint32_t> last_sent);

/// The world update a player's session receives this tick: everything on world tick 0, else
/// the changes after the acknowledged tick (or the base brought up to date), limited by the
/// player's place in a game of phases and by the manifest's relevance radius. Unfiltered
/// updates are shared by every session that asks the same this tick.
std::shared_ptr<const morva::world::WorldUpdate> snapshot_for_player(
    const GameHost& host, PlayerKey player, std::optional<std::uint32_t> acked,
    std::optional<std::uint32_t> base);

/// The same for a connection that views the world without a player of its own: no filter.
std::shared_ptr<const morva::world::WorldUpdate> snapshot_unfiltered(
    const GameHost& host, std::optional<std::uint32_t> acked, std::optional<std::uint32_t> base);

/// Copies of every listener record whose session key (its `session_key` member) differs from
/// the sender's, in the given order.
template <class Listener>
std::vector<Listener> collect_other_listeners(std::span<const Listener> listeners,
                                              std::uint64_t sender) {
    std::vector<Listener> out;
    for (const Listener& listener : listeners) {
        if (listener.session_key != sender) out.push_back(listener);
    }
    return out;
}

}  // namespace dravo::game
