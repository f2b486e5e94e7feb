#pragma once
// Players joining and leaving, and what a player's client sends: its control inputs and its
// action list. Joins take the entity's id from `allocate_script_id` and fail with its text,
// so a live id is never given to a second entity.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/base/error.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// A joined player: its key and its entity's script id.
using JoinedPlayer = std::pair<PlayerKey, ScriptId>;

/// The name shown for a joining player: the cleaned name, or "player" when it is empty or it
/// (or the given text) reads as the bot tag.
std::string display_name_or_default(std::string_view name);

/// Joins a real player under its display name.
base::Result<JoinedPlayer> join_player_entity(World& world, std::string_view name);

/// Joins a real player and records its platform account.
base::Result<JoinedPlayer> join_with_account(World& world, std::string_view name,
                                             std::uint64_t account);

/// Joins a fill bot with exactly this name.
base::Result<JoinedPlayer> join_bot(World& world, std::string name);

/// The name of fill bot n: "[BOT] " and a name from the bot table, with a number from the
/// 17th bot on.
std::string fill_bot_name(std::uint32_t n);

/// Joins fill bot n under its generated name.
base::Result<JoinedPlayer> join_fill_bot(World& world, std::uint32_t n);

/// Takes the player out: every block's player-left hook (last block first), the "Left" event,
/// then the record and the entity go. Nothing for an unknown key.
void leave_player(World& world, PlayerKey key);

/// Queues a sanitised input for a player that is not away; dropped otherwise.
void set_player_input(World& world, PlayerKey key, const ControlInput& input);

/// Stores the player's action list (first 32 ids; a malformed id becomes "" in its place).
/// A changed list clears every held-action mask the player's inputs carry.
void set_player_actions(World& world, PlayerKey key, std::vector<std::string> ids);

/// Whether the player (not spectating) holds the named action this tick.
bool action_held(const World& world, ScriptId entity, std::string_view action);

/// The control input that drives the entity this tick: a player's (neutral for a spectator),
/// else the driven entity's; none otherwise.
std::optional<ControlInput> control_input_of(const World& world, ScriptId entity);

}  // namespace morva::world
