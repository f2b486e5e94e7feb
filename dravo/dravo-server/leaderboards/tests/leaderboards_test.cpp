// The leaderboard service over passes against the fake platform: one post of a release's
// scores and badges before its queries, one query at a time; new bests; pages with their mine
// flags; players without accounts; retries of failed posts with their key and backoff, and the
// posts that are never retried; the local exchange without a platform.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "dravo/dravo-server/tests/services_fixture.h"

namespace dravo::server {
namespace {

using namespace std::chrono_literals;
namespace blocks = ::morva::blocks;
using testing::coins_board;
using testing::ServicesRoom;
using json = nlohmann::json;

constexpr const char* k_post = "/api/hosted/g/leaderboards";
constexpr const char* k_query = "/api/hosted/g/leaderboards/query";

morva::blocks::PendingQuery query(std::uint64_t id, std::optional<std::uint32_t> player,
                                  std::uint8_t scope, std::uint32_t n = 10) {
    return {coins_board(), player, id, n, 0, scope};
}

/// Runs the tasks until the fake got `posts` posts and `queries` queries and the room heard
/// every answer; then one pass applies them.
void settle_job(ServicesRoom& s, std::size_t posts, std::size_t queries) {
    ASSERT_TRUE(s.settle([&] {
        return s.requests_to("POST", k_post) == posts && s.requests_to("POST", k_query) == queries;
    }));
    s.idle(100ms);
    s.pass();
}

TEST(Leaderboards, BoardDefinitionsByName) {
    const auto definition = board_definition({"coins", {0, 2}, 1, 2});
    EXPECT_EQ(definition,
              (platform_api::BoardDefinition{"coins", "desc", "sum", {"all", "weekly"}}));
    EXPECT_EQ(board_definition({"t", {1}, 0, 1}),
              (platform_api::BoardDefinition{"t", "asc", "latest", {"daily"}}));
    EXPECT_EQ(scope_name(2), "friends");
    EXPECT_EQ(period_name(1), "daily");
}

TEST(Leaderboards, OnePostThenEachQueryInTurnWithNewBestsAndPages) {
    ServicesRoom s;
    const auto ann = s.join("Ann", 42);
    const auto bo = s.join("Bo", 43);
    s.platform.services().set_name(42, "Ann");
    s.pass();  // the accounts map learns both
    s.fakes->release.scores = {{ann, coins_board(), 12, "a"}, {bo, coins_board(), 5, "b"}};
    s.fakes->release.badges = {{"first_win", ann}};
    s.fakes->release.queries = {query(1, ann, 0), query(2, bo, 1, 1)};
    s.pass();
    settle_job(s, 1, 2);
    const auto requests = s.platform.requests();
    ASSERT_GE(requests.size(), 3u);
    // The post went first and carried the batch's key; the queries followed in their order.
    std::vector<std::string> order;
    for (const auto& r : requests) {
        if (r.path() == k_post || r.path() == k_query) order.push_back(r.path());
    }
    EXPECT_EQ(order, (std::vector<std::string>{k_post, k_query, k_query}));
    const auto post = s.requests_of("POST", k_post).at(0);
    EXPECT_TRUE(post.header("idempotency-key"));
    const json body = json::parse(post.body);
    EXPECT_EQ(body["scores"][0]["account"], 42);
    EXPECT_EQ(body["scores"][1]["board"]["keep"], "sum");
    EXPECT_EQ(body["badges"][0], (json{{"account", 42}, {"achievement", "first_win"}}));
    EXPECT_EQ(s.platform.services().badges().size(), 1u);
    // Both scores were their players' first: two new bests.
    ASSERT_EQ(s.fakes->new_bests.size(), 2u);
    EXPECT_EQ(s.fakes->new_bests[0], std::make_tuple(ann, std::string("coins"), 12.0));
    // Ann's top page: both rows, hers marked; Bo's around page of one row: his own.
    ASSERT_EQ(s.fakes->pages.size(), 2u);
    const blocks::BoardPage& top = s.fakes->pages[0];
    EXPECT_EQ(top.query, 1u);
    ASSERT_EQ(top.rows.size(), 2u);
    EXPECT_EQ(top.rows[0], (blocks::PageRow{"Ann", 12, 1, true}));
    EXPECT_EQ(top.rows[1], (blocks::PageRow{"player43", 5, 2, false}));
    EXPECT_EQ(top.own, (blocks::PageRow{"Ann", 12, 1, true}));
    EXPECT_EQ(s.fakes->pages[1].rows, (std::vector<blocks::PageRow>{{"player43", 5, 2, true}}));
}

TEST(Leaderboards, PlayersWithoutAccountsAndPlayersWhoLeft) {
    ServicesRoom s;
    const auto guest = s.join("Guest", std::nullopt);
    const auto ann = s.join("Ann", 42);
    s.pass();
    // Ann leaves: her score still goes out under her account.
    for (auto it = s.room.sessions.begin(); it != s.room.sessions.end(); ++it) {
        if (it->second.player && it->second.player->entity == ann) {
            s.room.sessions.erase(it);
            break;
        }
    }
    s.fakes->release.scores = {{guest, coins_board(), 3, ""}, {ann, coins_board(), 9, ""}};
    s.fakes->release.badges = {{"b", guest}};
    s.fakes->release.queries = {query(1, guest, 0), query(2, guest, 1), query(3, guest, 2)};
    s.pass();
    settle_job(s, 1, 1);
    const json body = json::parse(s.requests_of("POST", k_post).at(0).body);
    EXPECT_EQ(body["scores"].size(), 1u);
    EXPECT_EQ(body["scores"][0]["account"], 42);
    EXPECT_TRUE(body["badges"].empty());
    EXPECT_TRUE(s.fakes->requeued_scores.empty());
    // The top query went without an account; around and friends got empty pages unasked.
    EXPECT_TRUE(json::parse(s.requests_of("POST", k_query).at(0).body)["account"].is_null());
    ASSERT_EQ(s.fakes->pages.size(), 3u);
    EXPECT_EQ(s.fakes->pages[1], (blocks::BoardPage{{}, std::nullopt, 2}));
    EXPECT_EQ(s.fakes->pages[2], (blocks::BoardPage{{}, std::nullopt, 3}));
    EXPECT_FALSE(s.fakes->pages[0].rows.at(0).mine);
}

TEST(Leaderboards, FailedPagesAreAnsweredByTheBlock) {
    ServicesRoom s;
    const auto ann = s.join("Ann", 42);
    s.pass();
    s.platform.script("POST", k_query, {.status = 500, .body = "{}"});
    s.platform.script("POST", k_query,
                      {.body = R"({"rows":[{"rank":-1,"account":1,"name":"x","value":1}]})"});
    s.platform.script("POST", k_query, {.body = R"({"rows":[],"mine":null})"});
    s.fakes->release.queries = {query(1, ann, 0), query(2, ann, 0), query(3, ann, 0)};
    ::testing::internal::CaptureStderr();
    s.pass();
    settle_job(s, 0, 3);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.fakes->answered_locally, (std::vector<std::uint64_t>{1, 2}));
    ASSERT_EQ(s.fakes->pages.size(), 1u);
    EXPECT_EQ(s.fakes->pages[0], (blocks::BoardPage{{}, std::nullopt, 3}));
    EXPECT_NE(err.find("warning: asking for a leaderboard page: http (500): {}"),
              std::string::npos);
    EXPECT_EQ(s.requests_to("POST", k_post), 0u);  // no scores, no post
}

TEST(Leaderboards, PostsAnsweredWithAClientErrorOrAnUnreadableSuccessAreNotRetried) {
    const platform_api::testing::ScriptedAnswer answers[] = {
        {.status = 422, .body = R"({"error":"bad","message":"no"})"},
        {.status = 200, .body = "<html>"},
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.status);
        ServicesRoom s;
        const auto ann = s.join("Ann", 42);
        s.pass();
        s.platform.script("POST", k_post, answer);
        s.fakes->release.scores = {{ann, coins_board(), 1, ""}};
        ::testing::internal::CaptureStderr();
        s.pass();
        settle_job(s, 1, 0);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("warning: posting leaderboard scores: "), std::string::npos) << err;
        EXPECT_EQ(err.find("will retry"), std::string::npos);
        for (int i = 0; i < 3; ++i) {
            s.advance(5s);
            s.pass();
        }
        s.idle();
        EXPECT_EQ(s.requests_to("POST", k_post), 1u);
        EXPECT_TRUE(s.fakes->new_bests.empty());
    }
}

TEST(Leaderboards, AFailedPostIsRetriedWholeWithItsKeyAfterABackoff) {
    ServicesRoom s;
    const auto ann = s.join("Ann", 42);
    s.pass();
    s.platform.script("POST", k_post, {.status = 503, .body = "down"});
    s.platform.script("POST", k_post, {.silent = true});  // ends at the 2 s time limit
    s.fakes->release.scores = {{ann, coins_board(), 7, ""}};
    ::testing::internal::CaptureStderr();
    s.pass();
    settle_job(s, 1, 0);
    // Backing off: a new score goes back to the block's queue, nothing goes out before 2 s.
    s.fakes->release.scores = {{ann, coins_board(), 1, "new"}};
    s.advance(1999ms);
    s.pass();
    s.idle();
    EXPECT_EQ(s.requests_to("POST", k_post), 1u);
    ASSERT_EQ(s.fakes->requeued_scores.size(), 1u);
    EXPECT_EQ(s.fakes->requeued_scores[0].note, "new");
    s.advance(1ms);
    s.pass();
    ASSERT_TRUE(s.settle([&] { return s.requests_to("POST", k_post) == 2; }));
    // The silent retry fails too: the wait doubles to 4 s.
    auto& hosted = std::get<HostedLeaderboards>(s.room.services.leaderboards);
    ASSERT_TRUE(s.settle([&] { return !hosted.handle.answers.empty(); }));
    s.pass();
    s.advance(3999ms);
    s.pass();
    s.idle();
    EXPECT_EQ(s.requests_to("POST", k_post), 2u);
    s.advance(1ms);
    s.pass();
    settle_job(s, 3, 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("warning: posting leaderboard scores (will retry): http (503): down"),
              std::string::npos);
    const auto posts = s.requests_of("POST", k_post);
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].header("idempotency-key"), posts[2].header("idempotency-key"));
    EXPECT_EQ(posts[0].body, posts[2].body);
    EXPECT_EQ(s.platform.services().board_value("coins", 42), 7.0);
    EXPECT_EQ(s.fakes->new_bests.size(), 1u);
    // Back to normal: the next release goes out at once under a key of its own.
    s.fakes->release.scores = {{ann, coins_board(), 2, ""}};
    s.pass();
    settle_job(s, 4, 0);
    EXPECT_NE(s.requests_of("POST", k_post)[3].header("idempotency-key"),
              posts[0].header("idempotency-key"));
    EXPECT_EQ(s.platform.services().board_value("coins", 42), 9.0);
}

TEST(Leaderboards, LocalPlayExchangesWithTheBlocksStore) {
    ServicesRoom s(false);
    EXPECT_TRUE(std::holds_alternative<LocalLeaderboards>(s.room.services.leaderboards));
    s.fakes->release.scores = {{1, coins_board(), 1, ""}};
    for (int i = 0; i < 3; ++i) s.pass();
    EXPECT_EQ(s.fakes->syncs, 3u);
    s.idle();
    EXPECT_TRUE(s.platform.requests().empty());
    EXPECT_EQ(s.fakes->release.scores.size(), 1u);  // the hosted drain is never asked
}

}  // namespace
}  // namespace dravo::server
