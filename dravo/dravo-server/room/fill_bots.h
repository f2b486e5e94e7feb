#pragma once
// The room's fill bots as the joins of people see them: how many play and how many spectate,
// and taking the newest of each kind out of the game.

#include <cstdint>

#include "dravo/dravo-server/room/room.h"

namespace dravo::server {

/// Playing and spectating counts.
struct PlayCounts {
    std::uint32_t playing = 0;
    std::uint32_t spectating = 0;
};

/// The players of the joined sessions, split by spectator mode.
PlayCounts count_humans(const Room& room);

/// The room's fill bots, split by spectator mode.
PlayCounts count_fill_bots(const Room& room);

/// Takes out `playing` playing bots, then `spectating` spectating ones, newest first; each
/// leaves the game with the line "bot left (real {})" (the number of people). A count beyond
/// the bots of its kind ends early.
void remove_fill_bots(Room& room, std::uint32_t playing, std::uint32_t spectating);

}  // namespace dravo::server
