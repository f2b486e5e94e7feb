#pragma once
// A connected player's leave from the game, with what it leaves waiting for the next tick
// taken away: the client events it queued are dropped (their handlers would find its entity
// gone), and when the scripts have not yet been told of its join (the join and the leave fell
// between the same two ticks) every waiting block event that names its entity goes too, the
// "Left" of the leave with them, so that neither the join nor the leave reaches the scripts.

#include <cstdint>

namespace dravo::game {
struct GameHost;
}

namespace dravo::server {

/// Takes `player`, whose entity has script id `entity`, out of the game as above.
void leave_game(game::GameHost& host, std::uint32_t player, std::uint32_t entity);

}  // namespace dravo::server
