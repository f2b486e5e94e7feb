#pragma once
// What the lobby reads of the world at a round's end: the scores of the players in the round.

#include <cstdint>
#include <span>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// One player's round score: its `Score` score and kills, and the player.
struct RoundScore {
    std::int64_t score = 0;
    std::int64_t kills = 0;
    ScriptId player = 0;
    bool operator==(const RoundScore&) const = default;
};

/// One entry per player in the round (ascending ids, as the lobby keeps them): the `Score`
/// values when the player holds a `Score` of at least three fields whose first and third are
/// integers, else 0 and 0, so that no player in the round is left out.
std::vector<RoundScore> round_scores(const world::World& world, std::span<const ScriptId> in_round);

}  // namespace morva::blocks
