#pragma once
// Parties when players are dealt onto teams: friends who joined together stay on one team as
// long as that costs at most one player of balance. Every dealer (a joining player, a balance of
// everyone, a match, the lobby's deal) uses these rules over a dealing: the players' party ids
// in dealing order and one team index per position.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::blocks {

using PartyIds = std::vector<std::optional<std::uint64_t>>;

/// The positions whose party id equals the one at `position`, ascending, that position
/// included; only that position when its player has no party.
std::vector<std::size_t> party_group(std::span<const std::optional<std::uint64_t>> parties,
                                     std::size_t position);

/// The ids of the list, in list order, other than `player`, in the player's party; empty when
/// the player has none.
std::vector<ScriptId> party_mates(const world::World& world, ScriptId player,
                                  std::span<const ScriptId> ids);

/// The party ids of the players, in order.
PartyIds party_ids_of(const world::World& world, std::span<const ScriptId> players);

/// The team for one player joining teams already dealt: `counts` holds each team's other
/// players, `mate_teams` the team of each party mate on a team, `smallest` the fallback.
std::size_t pick_join_team(std::span<const std::size_t> counts,
                           std::span<const std::size_t> mate_teams, std::size_t smallest);

/// Rewrites a first assignment (one team index below `k` per position) so that parties share a
/// team where the balance bounds allow; nothing when `k` is below 2.
void keep_parties_together(std::span<const std::optional<std::uint64_t>> parties,
                           std::vector<std::size_t>& assignment, std::size_t k);

}  // namespace morva::blocks
