#pragma once
// What the lobby reads of the world at a round's end: the scores of the players in the round;
// and what a client reads of a round and of its player's checkpoint.

#include <cstdint>
#include <optional>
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

/// Where the scoreboard's `Score` holds a player's kills and score: its kind and the fields'
/// positions, found by their names once per world.
struct ScoreColumns {
    world::KindIndex kind = 0;
    std::size_t kills = 0;
    std::size_t score = 0;
};

/// One entry per player in the round (ascending ids, as the lobby keeps them): the `Score`
/// kills and score when the player holds a `Score` (the columns given; none when the game does
/// not use the scoreboard) whose two fields are integers, else 0 and 0, so that no player in
/// the round is left out.
std::vector<RoundScore> round_scores(const world::World& world,
                                     const std::optional<ScoreColumns>& score,
                                     std::span<const ScriptId> in_round);

/// What a client shows of the match: whether a round is being played, the player's checkpoint
/// and whether reaching a new one is announced (the respawn block's `toasts`).
struct RoundView {
    bool shown = false;
    std::int64_t checkpoint = 0;
    bool announce = false;
    bool operator==(const RoundView&) const = default;
};

/// Whether a round runs: the game uses the rounds block and the first entity by id holding its
/// `Round` has a `state` text other than "waiting" and "ended".
bool round_running(const world::World& world);

/// The round view for the player at `time` (world s); none when the player has no `Respawn`
/// and no entity holds `Round` (each only in a game that uses its block). Without `Respawn`
/// the checkpoint is 0 and nothing is announced.
std::optional<RoundView> round_status_of(const world::World& world, ScriptId player, double time);

}  // namespace morva::blocks
