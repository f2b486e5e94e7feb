#pragma once
// The world's players: one `PlayerRecord` per joined player (real or fill bot) under a player
// key, and the lookups blocks, scripts and the rest of the world core use to ask about players.
// Keys count up from 1 and are never reused within a world, so iterating the map is join order.
// Blocks and scripts name a player by its entity's script id, the host and the room by its key.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lib/base/error.h"
#include "morva/morva-world/ids.h"
#include "morva/morva-world/input/control_input.h"
#include "morva/morva-world/input/input_queue.h"

namespace morva::world {

struct World;

/// The host's and the room's handle of a player.
using PlayerKey = std::uint32_t;

/// The world's record of one joined player.
struct PlayerRecord {
    /// Platform account id; none for guests and fill bots.
    std::optional<std::uint64_t> account;
    /// Platform party id.
    std::optional<std::uint64_t> party;
    /// Account id of the friend the player joined to follow, until someone takes it.
    std::optional<std::uint64_t> join_target;
    /// Received control inputs not yet used.
    InputQueue inputs;
    /// The client's action list; the id at position k owns bit k of the held-action mask.
    std::vector<std::string> action_ids;
    /// Display name.
    std::string name;
    /// Platform account ids of the player's friends.
    std::vector<std::uint64_t> friends;
    /// The two numbers of the player's join ticket: the first for every player, the second for
    /// account holders only.
    std::optional<std::uint64_t> user_id;
    std::optional<std::int64_t> extra_value;
    /// Ticks of the taps accepted during the last second (at most 10).
    std::deque<std::uint32_t> tap_times;
    /// 1 while the connection is gone and the seat is held.
    std::uint32_t away = 0;
    /// Ticks spent away.
    std::uint32_t away_ticks = 0;
    /// This tick's input and the previous tick's.
    ControlInput input;
    ControlInput previous_input;
    /// Script id of the player's entity.
    ScriptId entity = 0;
    /// A fill bot.
    bool bot = false;
    /// The token the room gave a guest at its first join; a held guest seat is handed back
    /// only against it. Empty: the seat can be reclaimed by account only.
    std::string reconnect_token;
};

/// The players map with its key counter.
struct Players {
    std::map<PlayerKey, PlayerRecord> records;
    /// The last key given out.
    PlayerKey last_key = 0;
    /// The key of each record's entity (the first in key order when two records share one),
    /// so that a lookup by entity walks nothing. Records are added and erased through
    /// `insert_player` and `remove_player`, which keep it; a lookup that finds it out of step
    /// with `records` (a record erased on the map itself) answers from a walk of the map, and
    /// the next insert or removal rebuilds it.
    std::unordered_map<ScriptId, PlayerKey> by_entity;
};

/// Inserts a new record under the next key; fails with "no player keys left" once every key
/// was used.
base::Result<PlayerKey> insert_player(Players& players, ScriptId entity, std::string name,
                                      bool bot);

/// Erases the record under the key (nothing for an unknown key).
void remove_player(Players& players, PlayerKey key);

/// The record whose entity is the id, first in key order, with its key; null when none.
const std::pair<const PlayerKey, PlayerRecord>* find_player(const Players& players,
                                                            ScriptId entity);

/// The first record (in key order) whose entity is the id, with its key.
std::optional<std::pair<PlayerKey, const PlayerRecord*>> player_entry(const World& world,
                                                                      ScriptId entity);

/// The mutable record of the player whose entity is the id.
PlayerRecord* player_record_of(World& world, ScriptId entity);

/// The mutable record under a key.
PlayerRecord* player_record(World& world, PlayerKey key);
const PlayerRecord* player_record(const World& world, PlayerKey key);

/// Whether the entity is a player's, and the player's key (0 when not).
std::pair<bool, PlayerKey> is_player(const World& world, ScriptId entity);

/// The entities of every record, away players included, ascending.
std::vector<ScriptId> joined_player_ids(const World& world);

/// The same into `out` (cleared first), whose room per-tick code keeps from tick to tick.
void joined_player_ids_into(const World& world, std::vector<ScriptId>& out);

/// The entities of every record in key order.
std::vector<ScriptId> player_id_list(const World& world);

/// A copy of the player's action list; empty for an entity that is no player's.
std::vector<std::string> player_actions(const World& world, ScriptId entity);

/// The entity of the player under the key.
std::optional<ScriptId> player_character_id(const World& world, PlayerKey key);

/// Whether the entity is a fill bot: by its player record, or on a mirror world (which has no
/// records) by the "Bot" component.
bool is_bot(const World& world, ScriptId entity);

/// The client sequence number (the input's tick) of the last input the player's queue handed
/// to the world step; 0 for an unknown key.
std::uint32_t last_input_seq(const World& world, PlayerKey key);

}  // namespace morva::world
