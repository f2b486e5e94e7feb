/*
 * Holds scores between a script's submission and their release for posting. A submission is
 * checked, merged into `queue` and marks the cached pages of its board stale; the drain moves due
 * values out together with the waiting refreshes and awards, and undelivered posts are merged back
 * in. The functions share `LeaderboardsState`: `queue` has one entry per (player, board), `sent`
 * the time a pair was last released, and `next_flush` the earliest time for the next whole flush.
 */
#include "morva/morva-blocks/blocks/leaderboards/live/board_scores.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/leaderboards/leaderboards_records.h"
#include "morva/morva-blocks/blocks/leaderboards/live/board_defs.h"
#include "morva/morva-blocks/blocks/leaderboards/live/leaderboards_state.h"
#include "morva/morva-blocks/blocks/leaderboards/reads/leaderboards_context.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {

namespace {

// Queues the value for the pair, merged with what is queued by the keep rule (`value` the newer).
void queue_value(LeaderboardsState& state, ScriptId player, const std::string& board,
                 std::uint8_t keep, std::uint8_t order, std::string name, double value) {
    const auto key = std::make_pair(player, board);
    const auto at = state.queue.find(key);
    // The queued value is copied out before the entry is overwritten, and an empty optional tells
    // the merge that there is nothing to merge with.
    const std::optional<double> old =
        at == state.queue.end() ? std::nullopt : std::optional<double>(at->second.second);
    // The name is replaced even when the keep rule retains the older value, so a post carries the
    // name of the latest submission.
    state.queue[key] = {std::move(name), social::merged_value(keep, order, old, value)};
}

}  // namespace

BlockCallResult submit_score(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const std::string id = arg_text(args, 1);
    const auto board = board_by_id(world, id);
    if (!board) return std::unexpected(unknown_board(id));
    // An argument that gives no number becomes NaN and is refused below with false, not with an
    // error.
    const double value = number_of(item_at(args, 2)).value_or(std::nan(""));
    // NaN needs its own test because it compares false with the limit; a value exactly at the
    // limit passes.
    if (std::isnan(value) || std::fabs(value) > social::value_limit) return Value::boolean(false);
    if (world::is_bot(world, *player)) return Value::boolean(false);
    LeaderboardsState& state = leaderboards_state_mut(world);
    queue_value(state, *player, id, board->keep, board->order, board_player_name(world, *player),
                value);
    for (auto& [query, entry] : state.pages) {
        if (query.board != id) continue;
        // The refresh under way may be answered without this value, so the page is marked for
        // another one; a page at rest just loses its freshness.
        if (entry.in_flight) {
            entry.dirty = true;
        } else {
            entry.answered_at.reset();
        }
    }
    // The event carries the submitted value, not the merged one, and is sent even when a better
    // value stays queued.
    world::emit_event(world, &LeaderboardsContext::submitted, BoardValue{*player, id, value});
    return Value::boolean(true);
}

ScoreRelease drain_score_queue(world::World& world) {
    ScoreRelease out;
    // The const accessor is asked first so that draining an untouched world does not create the
    // state.
    if (!leaderboards_state(world)) return out;
    LeaderboardsState& state = leaderboards_state_mut(world);
    const double now = world_seconds(world);
    // An empty queue is not due, so `next_flush` stays in the past while idle and the next
    // submission goes out at once.
    const bool due = !state.queue.empty() && state.next_flush <= now;
    if (!due && state.refreshes.empty() && state.awards.empty()) return out;
    const std::span<const BoardDef> boards = read_boards(world);
    out.queries = std::exchange(state.refreshes, {});
    out.badges = std::exchange(state.awards, {});
    if (due) state.next_flush = now + score_flush_seconds;
    // What remains in `sent` is younger than the resend time, so mere presence holds a pair back
    // below: released at 100, it is held at 104 and free at 105.
    std::erase_if(state.sent,
                  [&](const auto& pair) { return now - pair.second >= score_resend_seconds; });
    for (auto at = state.queue.begin(); at != state.queue.end();) {
        const auto& [player, board] = at->first;
        // Values of a board whose refresh leaves in this release go along with it, so that the
        // page can count them.
        const bool read_now =
            std::any_of(out.queries.begin(), out.queries.end(),
                        [&](const PendingQuery& q) { return q.board.id == board; });
        // A pair held back by `sent` during a due flush stays queued until the next flush or a
        // refresh of its board, as `next_flush` has already moved on.
        if ((!due && !read_now) || state.sent.contains(at->first)) {
            ++at;
            continue;
        }
        // A value whose board is not among the boards read is erased without being posted.
        const auto def = std::find_if(boards.begin(), boards.end(),
                                      [&](const BoardDef& b) { return b.id == board; });
        if (def != boards.end()) {
            out.scores.push_back(
                PendingScore{player, board_spec(*def), at->second.second, at->second.first});
            state.sent[at->first] = now;
        }
        // `player` and `board` refer into this entry, so they must not be used after the erase.
        at = state.queue.erase(at);
    }
    return out;
}

void requeue_posts(world::World& world, std::vector<PendingScore> posts,
                   std::vector<PendingBadge> awards) {
    // `sent` is left alone, so a returned pair still waits out the resend time counted from its
    // release.
    LeaderboardsState& state = leaderboards_state_mut(world);
    // The post's value counts as the newer one, merged with a value queued while it was away
    // (the older): on a `latest` board the post's value replaces it, on a `best` board the
    // better stays and on a `sum` board the two add. The pair keeps the post's player name.
    for (PendingScore& post : posts) {
        const auto key = std::make_pair(post.player, post.board.id);
        const auto at = state.queue.find(key);
        const std::optional<double> meanwhile =
            at == state.queue.end() ? std::nullopt : std::optional<double>(at->second.second);
        state.queue[key] = {std::move(post.note), social::merged_value(post.board.keep,
                                                                       post.board.order, meanwhile,
                                                                       post.value)};
    }
    for (PendingBadge& award : awards) state.awards.push_back(std::move(award));
}

void emit_new_best(world::World& world, ScriptId player, std::string_view board, double value) {
    if (!world::is_player(world, player).first) return;
    world::emit_event(world, &LeaderboardsContext::new_best,
                      BoardValue{player, std::string(board), value});
}

}  // namespace morva::blocks
