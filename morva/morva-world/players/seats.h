#pragma once
// Held seats and player links. When a joined player's connection drops, the seat can be held:
// the character stays, frozen and without input, and the record is marked away until the same
// account (or, for a guest, the holder of the guest's reconnect token) takes it back or the
// world step retires it. The same records keep the platform's links between players: party,
// friends and the friend a player joined to follow.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::world {

/// The freeze owner of a held seat.
inline constexpr std::string_view disconnect_freeze_owner = "disconnect";

/// Holds the seat of a joined player whose connection dropped: neutral inputs from the next
/// tick on (keeping the current view), away set, the away count restarted, the character
/// frozen. Nothing for an unknown key or a seat already held.
void hold_seat(World& world, PlayerKey key);

/// Whether some held seat belongs to the account.
bool has_held_seat(const World& world, std::uint64_t account);

/// Gives back the account's first held seat (in key order): away cleared, freeze released.
std::optional<std::pair<PlayerKey, ScriptId>> reclaim_seat(World& world, std::uint64_t account);

/// Whether a held guest seat (no account) was issued this reconnect token; an empty token
/// matches nothing.
bool has_held_guest_seat(const World& world, std::string_view token);

/// Gives back the first held guest seat whose reconnect token equals the given one whole.
std::optional<std::pair<PlayerKey, ScriptId>> reclaim_guest_seat(World& world,
                                                                 std::string_view token);

/// Keeps the reconnect token the room issued to the player at its first join.
void set_reconnect_token(World& world, PlayerKey key, std::string token);

/// The record's away flag; false for an unknown key.
bool player_away(const World& world, PlayerKey key);

/// The player's party.
std::optional<std::uint64_t> player_party(const World& world, ScriptId entity);

/// Sets the player's party; bots keep none.
void set_player_party(World& world, ScriptId entity, std::optional<std::uint64_t> party);

/// Replaces the player's friend list; bots keep theirs.
void set_player_friends(World& world, ScriptId entity, std::vector<std::uint64_t> friends);

/// Stores the account the player joined to follow (bots included).
void set_join_target(World& world, ScriptId entity, std::uint64_t account);

/// The join target, leaving none.
std::optional<std::uint64_t> take_join_target(World& world, ScriptId entity);

/// The entity of the first player (in key order) with this account.
std::optional<ScriptId> player_by_account(const World& world, std::uint64_t account);

/// Whether two joined players are friends: both must be real players with accounts, and one
/// must list the other's account.
bool are_friends(const World& world, ScriptId a, ScriptId b);

}  // namespace morva::world
