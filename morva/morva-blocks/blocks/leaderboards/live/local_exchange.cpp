/*
 * Plays the part of the score service inside the world. One call drains the block's queue, records
 * the released posts in `state.local`, builds a page for each released query from the same store,
 * and then sends the `NewBest` events and the answers. Posts are recorded before pages are built,
 * so a page already counts the scores released with it. Both steps use the same `day`, which
 * decides the period a score falls in.
 */
#include "morva/morva-blocks/blocks/leaderboards/live/local_exchange.h"

#include "morva/morva-blocks/blocks/leaderboards/live/board_defs.h"
#include "morva/morva-blocks/blocks/leaderboards/live/board_pages.h"
#include "morva/morva-blocks/blocks/leaderboards/live/board_scores.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {

namespace {

// `mine` is the asking player's account; when it is empty no row is flagged as their own.
PageRow page_row(const social::LocalBoards& store, const social::RankedRow& row,
                 std::optional<std::int64_t> mine) {
    return PageRow{store.account_name(row.account), row.value, row.rank,
                   mine && row.account == *mine};
}

}  // namespace

void sync_leaderboards(world::World& world) {
    ScoreRelease release = drain_score_queue(world);
    // A release that holds nothing but awards ends here, since awards have no use in the local
    // store.
    if (release.scores.empty() && release.queries.empty()) return;
    LeaderboardsState& state = leaderboards_state_mut(world);
    const std::int64_t day = state.day;
    // New bests are collected first and announced after the work on `state` is finished.
    std::vector<std::tuple<ScriptId, std::string, double>> bests;
    for (const PendingScore& post : release.scores) {
        const std::int64_t account = state.local.account_id(post.note);
        if (state.local.record_score(board_rules(post.board), account, post.value, day)) {
            bests.emplace_back(post.player, post.board.id, post.value);
        }
    }
    std::vector<BoardPage> answers;
    for (const PendingQuery& query : release.queries) {
        const auto entries = state.local.board_entries(query.board.id, query.period, day);
        // A player who left meanwhile is asked for as nobody: no account is made for them.
        std::optional<std::int64_t> mine;
        if (query.player && world::is_player(world, *query.player).first) {
            // Asking for a page gives a joined player an account even before their first score, so
            // they can be ranked as somebody without a row.
            mine = state.local.account_id(board_player_name(world, *query.player));
        }
        const social::RankedPage ranked =
            social::rank_page(entries, query.board.order, query.scope, mine, {}, query.n);
        BoardPage page;
        // The refresh number ties the answer to the cached page that waits for it.
        page.query = query.query;
        for (const social::RankedRow& row : ranked.rows) {
            page.rows.push_back(page_row(state.local, row, mine));
        }
        // The own row is set apart from the top rows, so a player outside the first `n` can still
        // see their place; without a score it stays empty.
        if (ranked.mine) page.own = page_row(state.local, *ranked.mine, mine);
        answers.push_back(std::move(page));
    }
    // The state is not touched past here: the answers may spawn page entities.
    for (const auto& [player, board, value] : bests) emit_new_best(world, player, board, value);
    for (const BoardPage& page : answers) answer_board_query(world, page.query, page);
}

}  // namespace morva::blocks
