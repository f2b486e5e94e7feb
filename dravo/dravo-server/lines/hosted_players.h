#pragma once
// The hosted server's players line on standard output: the joined players, the signed-in
// accounts among them, the recently active ones and how many are in spectator mode.

#include <cstdint>
#include <vector>

#include "dravo/dravo-server/room/room.h"

namespace dravo::server {

/// Seconds of game time since its last activity within which a player counts as active.
inline constexpr std::uint32_t active_window_secs = 120;

/// The accounts of the joined players active within `active_window_secs`, ascending by
/// connection.
std::vector<std::int64_t> active_accounts(const Room& room);

/// The joined players whose entity is in spectator mode.
std::uint32_t spectating_players(const Room& room);

/// Prints the players line on a hosted server; nothing on a local one.
void hosted_tick(const Room& room);

}  // namespace dravo::server
