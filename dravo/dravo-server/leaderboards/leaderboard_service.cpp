/*
 * Carries scores, badges and page queries from the room's leaderboards block to the platform and
 * brings the answers back. In each step a hosted room records accounts, applies the answers of
 * earlier tasks, drains the block's queue and starts tasks for what came out. A task owns its
 * BoardJob and holds no reference to the room; its outcomes travel over the answer channel, so the
 * world is changed only in the step. A batch worth retrying returns the same way and waits in
 * service.retries, paced by the backoff.
 */
#include "dravo/dravo-server/leaderboards/leaderboard_service.h"

#include <cstdio>

#include "dravo/dravo-server/commerce/service_fetch.h"
#include "dravo/dravo-server/jobs/platform_send.h"
#include "dravo/dravo-server/room/room.h"

namespace dravo::server {
namespace {

namespace api = platform_api;
namespace blocks = morva::blocks;

void warn(const char* context, const std::string& error) {
    std::fprintf(stderr, "warning: %s: %s\n", context, error.c_str());
    std::fflush(stderr);
}

/// Posts the batch; NewBest answers for the scores the platform calls new bests.
boost::asio::awaitable<void> post_batch(const BoardJob& job) {
    const api::BoardsPost body{job.batch.posts, job.batch.badge_posts};
    auto request = api::board_post_request(job.client, job.game, body, job.batch.key);
    const std::string url = request.url();
    auto sending = send_platform_request(std::move(request), job.limit);
    auto answer = co_await std::move(sending);
    if (!answer) {
        const api::ApiError& error = answer.error();
        // Status 0 means that no HTTP answer was had, and 500 or above that the platform failed;
        // both send the batch back for another try. A 400, for example, falls through to Posted,
        // which ends the batch.
        if (error.status == 0 || error.status >= 500) {
            warn("posting leaderboard scores (will retry)", error.to_string());
            // The copy includes the key, so the next attempt carries the same one as this attempt.
            job.answers.send(board_answer::Retry{job.batch});
            co_return;
        }
        warn("posting leaderboard scores", error.to_string());
        job.answers.send(board_answer::Posted{job.batch.probe});
        co_return;
    }
    // Sent before the body is decoded, because the delivery counts for the backoff even when the
    // results turn out to be unreadable.
    job.answers.send(board_answer::Posted{job.batch.probe});
    auto results = api::deserialize_boards_posted(answer->body);
    if (!results) {
        // The platform took the batch: sending it again could count it twice.
        warn("posting leaderboard scores", api::decoding_failure(url).to_string());
        co_return;
    }
    // Results are matched to scores by position. The smaller length bounds the loop, so 3 results
    // for 5 scores look at the first 3 only.
    const std::size_t n = std::min(results->size(), job.batch.scores.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!(*results)[i].new_best) continue;
        const blocks::PendingScore& score = job.batch.scores[i];
        job.answers.send(board_answer::NewBest{score.board.id, score.value, score.player});
    }
}

blocks::PageRow page_row(const api::BoardRow& row, const std::optional<std::int64_t>& account) {
    // The mine flag is false for every row when the asking player has no account.
    return {row.name, row.value, row.rank, account && row.account == *account};
}

boost::asio::awaitable<void> ask_page(const BoardJob& job, const BoardQuery& query) {
    // A query that cannot be asked still gets an answer, an empty page under its own number,
    // rather than staying open.
    if (!query.request) {
        job.answers.send(board_answer::Page{blocks::BoardPage{{}, std::nullopt, query.query}});
        co_return;
    }
    auto fetching =
        fetch_service_record(api::board_query_request(job.client, job.game, *query.request),
                             job.limit, api::deserialize_board_page);
    auto info = co_await std::move(fetching);
    if (!info) {
        warn("asking for a leaderboard page", info.error());
        job.answers.send(board_answer::PageFailed{query.query});
        co_return;
    }
    blocks::BoardPage page;
    page.query = query.query;
    for (const api::BoardRow& row : info->rows) page.rows.push_back(page_row(row, query.account));
    if (info->mine) page.own = page_row(*info->mine, query.account);
    job.answers.send(board_answer::Page{std::move(page)});
}

/// The posts of the scores and badges whose players have accounts; the others are dropped.
ScoreBatch batch_of(const ServiceHandle<BoardAnswer>& handle, blocks::ScoreRelease& release) {
    ScoreBatch batch;
    for (blocks::PendingScore& score : release.scores) {
        auto account = handle.accounts.find(score.player);
        // Skipping before both pushes keeps posts and scores parallel, which post_batch relies on.
        // With scores of players 1, 2 and 3 and no account for player 2, index 1 is player 3 in
        // both lists.
        if (account == handle.accounts.end()) continue;
        batch.posts.push_back({account->second, board_definition(score.board), score.value});
        batch.scores.push_back(std::move(score));
    }
    for (blocks::PendingBadge& badge : release.badges) {
        auto account = handle.accounts.find(badge.player);
        if (account == handle.accounts.end()) continue;
        batch.badge_posts.push_back({account->second, badge.achievement});
        batch.badges.push_back(std::move(badge));
    }
    // The key is made once, when the batch is formed, and not per attempt. An empty batch is never
    // posted and needs none.
    if (!batch.empty()) batch.key = new_batch_key();
    return batch;
}

std::vector<BoardQuery> queries_of(const ServiceHandle<BoardAnswer>& handle,
                                   const std::vector<blocks::PendingQuery>& pending) {
    std::vector<BoardQuery> queries;
    queries.reserve(pending.size());
    for (const blocks::PendingQuery& query : pending) {
        BoardQuery out;
        out.query = query.query;
        if (query.player) {
            auto account = handle.accounts.find(*query.player);
            if (account != handle.accounts.end()) out.account = account->second;
        }
        // Scope 0 is "top" and can be asked without an account; "around" and "friends" need one.
        // Otherwise the request stays empty, and ask_page answers it without contacting the
        // platform.
        if (query.scope == 0 || out.account) {
            out.request = api::PageQuery{
                board_definition(query.board), std::string(period_name(query.period)),
                std::string(scope_name(query.scope)), out.account, query.n};
        }
        queries.push_back(std::move(out));
    }
    return queries;
}

void start_job(Room& room, const HostedLeaderboards& service, ScoreBatch batch,
               std::vector<BoardQuery> queries) {
    // With no runtime no task starts, and the batch and queries handed in are discarded.
    if (room.services.runtime == nullptr) return;
    BoardJob job{std::move(batch),
                 std::move(queries),
                 service.handle.client,
                 service.handle.game,
                 service.handle.answers.sender(),
                 room.services.request_limit};
    spawn_service_task(*room.services.runtime, run_leaderboard_job(std::move(job)));
}

// Hands each waiting answer to the block's hook for it, or to the backoff. A hook that is not set
// is skipped, and its answer is dropped.
void apply_answers(Room& room, HostedLeaderboards& service,
                   std::chrono::steady_clock::time_point now) {
    morva::blocks::BoardService& boards = room.host.hooks.boards;
    morva::world::World& world = room.host.world;
    for (BoardAnswer& answer : service.handle.answers.take_all()) {
        if (auto* best = std::get_if<board_answer::NewBest>(&answer)) {
            if (boards.emit_new_best)
                boards.emit_new_best(world, best->player, best->board, best->value);
        } else if (auto* page = std::get_if<board_answer::Page>(&answer)) {
            if (boards.answer_with_page)
                boards.answer_with_page(world, page->page.query, page->page);
        } else if (auto* failed = std::get_if<board_answer::PageFailed>(&answer)) {
            if (boards.answer_from_held) boards.answer_from_held(world, failed->query);
        } else if (auto* retry = std::get_if<board_answer::Retry>(&answer)) {
            service.backoff.failed(now, retry->batch.probe);
            // Cleared only after the backoff has seen it: once the backoff ends, this batch may go
            // out as an ordinary post, and it must not report itself as a probe then.
            retry->batch.probe = false;
            service.retries.push_back(std::move(retry->batch));
        } else if (auto* posted = std::get_if<board_answer::Posted>(&answer)) {
            service.backoff.delivered(posted->probe);
        }
    }
}

// The order matters. Accounts come first so that scores drained in this step can find theirs, and
// answers come before the backoff check so that a failure or delivery just reported already
// decides which path is taken.
void hosted_step(Room& room, HostedLeaderboards& service, std::span<const AccountPair> pairs,
                 std::chrono::steady_clock::time_point now) {
    for (const AccountPair& pair : pairs) service.handle.accounts[pair.entity] = pair.account;
    apply_answers(room, service, now);
    morva::blocks::BoardService& boards = room.host.hooks.boards;
    blocks::ScoreRelease release;
    if (boards.drain_queue) release = boards.drain_queue(room.host.world);
    if (service.backoff.active()) {
        // While the platform is away new scores wait in the block's queue, merged there by
        // their boards' rules; only the oldest batch goes, once per step.
        if ((!release.scores.empty() || !release.badges.empty()) && boards.requeue) {
            boards.requeue(room.host.world, std::move(release.scores), std::move(release.badges));
        }
        // The vectors may have been moved from, so they are emptied explicitly. The queries stay
        // in the release and are still asked during the backoff.
        release.scores.clear();
        release.badges.clear();
        ScoreBatch retry;
        // The emptiness test comes first, so a turn is taken only when a batch is there to use it.
        if (!service.retries.empty() && service.backoff.take_turn(now)) {
            retry = std::move(service.retries.front());
            service.retries.pop_front();
            retry.probe = true;
        }
        // An empty retry is normal here: the job then carries queries alone.
        if (retry.empty() && release.queries.empty()) return;
        start_job(room, service, std::move(retry), queries_of(service.handle, release.queries));
        return;
    }
    // Once the backoff is over, all waiting batches go out in one step, oldest first, each in a
    // task of its own and under its own key.
    while (!service.retries.empty()) {
        start_job(room, service, std::move(service.retries.front()), {});
        service.retries.pop_front();
    }
    if (release.scores.empty() && release.queries.empty() && release.badges.empty()) return;
    // Moves the kept scores and badges out of the release but leaves its queries untouched for the
    // next line. If no player had an account the batch is empty, and the job goes straight to its
    // queries.
    ScoreBatch batch = batch_of(service.handle, release);
    start_job(room, service, std::move(batch), queries_of(service.handle, release.queries));
}

}  // namespace

std::optional<ServiceHandle<BoardAnswer>> open_leaderboard_service(const ServerOptions& options) {
    // The dereferences of the hosted options, the platform and its token below rely on this check.
    if (!hosted_services_on(options)) return std::nullopt;
    const HostOptions& host = *options.hosted;
    ServiceHandle<BoardAnswer> handle{
        service_client(*host.platform, *host.platform_token), host.game, {}, {}};
    return handle;
}

// The job is taken by value so that it lives in the coroutine's frame. post_batch and ask_page
// refer to it, and each is awaited to its end before the next starts, so new best answers precede
// the pages of the same job.
boost::asio::awaitable<void> run_leaderboard_job(BoardJob job) {
    if (!job.batch.empty()) {
        auto posting = post_batch(job);
        co_await std::move(posting);
    }
    for (const BoardQuery& query : job.queries) {
        auto asking = ask_page(job, query);
        co_await std::move(asking);
    }
}

void leaderboards_step(Room& room, std::span<const AccountPair> pairs,
                       std::chrono::steady_clock::time_point now) {
    if (std::holds_alternative<LocalLeaderboards>(room.services.leaderboards)) {
        if (room.host.hooks.boards.sync_local) room.host.hooks.boards.sync_local(room.host.world);
        return;
    }
    // A game without the block holds the empty alternative, matches neither test, and the step
    // does nothing.
    if (auto* hosted = std::get_if<HostedLeaderboards>(&room.services.leaderboards)) {
        hosted_step(room, *hosted, pairs, now);
    }
}

}  // namespace dravo::server
