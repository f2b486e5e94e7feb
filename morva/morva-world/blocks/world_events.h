#pragma once
// The events the world raises itself, which no block declares: the players' Joined, Left and
// Spectating, the input's Tap, and a press of each action. They are queued as block events
// whose block ids lie past any position in a block list, so that a script handler, found once
// by its source's name ("players", "input", "actions") and the event's, hears them by ids as it
// hears a block's event, and a block's event of the same names is never taken for one of them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-world/blocks/event_handle.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// The block ids of the world's own events.
/// The players' events: Joined, Left and Spectating, in that order.
inline constexpr std::uint32_t players_events = 0xfffffff0u;
/// The input's event: Tap.
inline constexpr std::uint32_t input_events = 0xfffffff1u;
/// A press of an action: the event's id is the action name's place in `ActionEvents::names`.
inline constexpr std::uint32_t action_events = 0xfffffff2u;

inline constexpr EventHandle players_joined{players_events, 0};
inline constexpr EventHandle players_left{players_events, 1};
inline constexpr EventHandle players_spectating{players_events, 2};
inline constexpr EventHandle input_tap{input_events, 0};

/// The ids of the engine's three presses, first in every world's action names.
inline constexpr std::uint32_t jump_press = 0, primary_press = 1, interact_press = 2;

/// The most action names a world gives lasting ids, so that clients listing ever new ids cannot
/// grow the list without end. An action past them gets a passing id, `action_name_limit` and up,
/// for as long as some player's list holds it; the id is given again once no list does.
inline constexpr std::size_t action_name_limit = 256;

/// The world's resource of action press ids: the names the lasting ids stand for (the engine's
/// three presses, then each id a player's client lists, added once when the client sends its
/// list), the names the passing ids stand for, and the id of each entry of each player's list
/// (`BlockEvent::no_index` for an empty entry), found when the list came.
struct ActionEvents {
    // The engine presses' names are the action ids clients send and scripts hear.
    std::vector<std::string> names{"jump", "primary", "interact"};
    /// Each passing id's name at the id less `action_name_limit`; empty while no list holds it.
    std::vector<std::string> passing;
    std::map<PlayerKey, std::vector<std::uint32_t>> of_player;
    /// Counts the ids given and taken back (see `action_ids_changes`).
    std::size_t changes = 0;
};

/// Whether the name is one of the world's own event sources.
bool is_world_source(std::string_view source);

/// The handle of one of the world's own events; none when the source is not the world's, the
/// source has no such event, or no client lists that action (or has listed it, for a name
/// within the limit). For the resolve steps
/// only: what is found once is held.
EventHandle find_world_event(const World& world, std::string_view source, std::string_view event);

/// The action names the world has given lasting ids, each at its id.
const std::vector<std::string>& action_names(const World& world);

/// How often the world's action ids changed (an id given to a new name or taken back); what
/// holds ids of actions found by name finds them again when this has moved.
std::size_t action_ids_changes(const World& world);

/// Notes the press ids of a player's action list, giving ids to names the world has none for
/// and taking back the passing ids no list holds any more.
void note_player_actions(World& world, PlayerKey key, const std::vector<std::string>& ids);

/// Forgets a player's action list, taking back the passing ids no other list holds.
void forget_player_actions(World& world, PlayerKey key);

/// The press id of entry `k` of a player's action list; `BlockEvent::no_index` when none.
std::uint32_t player_action_event(const World& world, PlayerKey key, std::size_t k);

/// The names of a queued event: its block's (or the world source's: "players", "input",
/// "actions") and the event's, looked up by its ids through the world's block declarations and
/// the world's own events; empty for ids that name nothing (a passing id taken back included). For
/// the texts that show an event (a script's listener, a tally line, a bot's phrase, a log); an
/// event is told apart from another by its ids (`EventHandle::matches`), never by these.
struct EventNames {
    std::string_view block;
    std::string_view event;
};
EventNames event_names(const World& world, const BlockEvent& event);

/// Queues one of the world's own events; on a mirror world the event is dropped, and a handle
/// naming none of them is ignored.
void emit_world_event(World& world, EventHandle handle, ValueList payload);

}  // namespace morva::world
