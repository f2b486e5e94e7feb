#pragma once
// Which map and mode play next: candidates for the players present, their order by the
// rotation, the vote's cards, counting and tie-breaks with the world's seeded draws, the
// completion of a partial pick and the choose step.

#include <cstdint>
#include <string>

#include "morva/morva-blocks/blocks/lobby/live/lobby_state.h"

namespace morva::blocks {

/// The mode a map plays next by the rotation; empty when none fits.
std::string pick_mode(world::World& world, const LobbyState& state, std::string_view map);

/// Fills the empty side of a pair by the rotation; a whole pair comes back as it is.
LobbyPair complete_pair(world::World& world, const LobbyState& state, LobbyPair pair,
                        std::size_t n);

/// Clears the cards, sets the pair, enters `starting` and announces `MapChosen`.
void choose_pair(world::World& world, LobbyState& state, LobbyPair pair);

/// Opens a vote, or chooses at once (a pending next pair, fewer than two cards).
void open_vote(world::World& world, LobbyState& state);

/// Counts the votes, breaks a tie with one draw and chooses the completed pair.
void close_vote(world::World& world, LobbyState& state);

/// The vote menu's title for the `vote` setting.
std::string vote_title(const world::World& world);

}  // namespace morva::blocks
