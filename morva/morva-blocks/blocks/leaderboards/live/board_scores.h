#pragma once
// The score side of the leaderboards block: `submit` merging each player's values per board by
// the board's keep rule, the drain that releases what is due (the whole queue every 10 s, at
// once for a board whose page refresh waits, a pair at most once in 5 s) with the waiting page
// refreshes and awards, the return of what could not be delivered, and `NewBest`.

#include <span>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/leaderboards/score_queue.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Seconds between two flushes of the whole queue.
inline constexpr double score_flush_seconds = 10;
/// Seconds before a (player, board) pair is posted again.
inline constexpr double score_resend_seconds = 5;

BlockCallResult submit_score(world::World& world, std::span<const Value> args);

/// What is due now: posts (their `note` is the player's board name), refreshes and awards.
ScoreRelease drain_score_queue(world::World& world);

/// Takes back what could not be delivered: each post merged by the keep rule with what was
/// queued while it was away (the post's value the newer, so that it replaces that value on a
/// `latest` board), under the post's player name; the awards queued again.
void requeue_posts(world::World& world, std::vector<PendingScore> posts,
                   std::vector<PendingBadge> awards);

/// `NewBest` for a player still joined.
void emit_new_best(world::World& world, ScriptId player, std::string_view board, double value);

}  // namespace morva::blocks
