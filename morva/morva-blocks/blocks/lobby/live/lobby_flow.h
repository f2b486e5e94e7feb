#pragma once
// The lobby's tick: players joining, sitting out and readying, the five phases with their
// timers, loading a map and starting the round, the results and the way back, team dealing and
// the players' `lobby` mode claims.

#include <span>
#include <vector>

#include "morva/morva-blocks/blocks/lobby/live/lobby_state.h"

namespace morva::blocks {

/// Deals the players onto the chosen mode's teams by the `balance` setting (or in turn when
/// forced) and announces `TeamsBalanced` with each player's team after the deal.
void deal_teams(world::World& world, const LobbyState& state, std::span<const ScriptId> players,
                bool forced);

/// The players who acted in these events, in queue order, once per event: every action press,
/// the lobby's `Voted` and the world's `SpectateStep`, each found by its ids and counted only
/// when its first payload value names an entity.
std::vector<ScriptId> lobby_activity_ids(const world::World& world,
                                         std::span<const BlockEvent> events);
/// The same into `out`.
void lobby_activity_ids_into(const world::World& world, std::span<const BlockEvent> events,
                             std::vector<ScriptId>& out);

/// One tick of the lobby.
void lobby_loop(world::World& world);

}  // namespace morva::blocks
