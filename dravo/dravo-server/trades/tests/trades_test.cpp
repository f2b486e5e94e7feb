// Trade logs over passes against the fake platform: batches of at most 256 in queue order,
// the time of each trade, trades whose party has no account, retries with their key and
// backoff (a batch whose answer was lost is logged once), the batches never retried, and the
// console lines of a local server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "dravo/dravo-server/tests/services_fixture.h"
#include "morva/morva-blocks/blocks/trading/live/trading_state.h"
#include "morva/morva-blocks/live/behaviours.h"

namespace dravo::server {
namespace {

using namespace std::chrono_literals;
namespace blocks = ::morva::blocks;
using testing::ServicesRoom;
using json = nlohmann::json;
using morva::blocks::PendingTrade;
using morva::blocks::TradeGood;
using morva::blocks::TradeGoodKind;
using morva::blocks::TradeKind;

// The path the fixture counts, scripts and filters requests by in the hosted tests below.
constexpr const char* k_trades = "/api/hosted/g/trades";

// One side gives two swords and the other gives nothing, so a log built from this has an empty
// b_gives.
PendingTrade trade(std::uint32_t a, std::uint32_t b, std::uint32_t tick = 0) {
    return {{{"sword", 2, TradeGoodKind::Item}}, {}, a, b, tick, TradeKind::Trade};
}

TEST(Trades, DescribeTradeItems) {
    EXPECT_EQ(describe_trade_items({}), "nothing");
    // The last four goods have an empty name or a negative amount: an empty name falls back to the
    // word for the kind, and -3 is printed as it stands.
    const std::vector<TradeGood> goods = {{"Sword", 2, TradeGoodKind::Item},
                                          {"", 10, TradeGoodKind::Coins},
                                          {"", 1, TradeGoodKind::Pet},
                                          {"gems", -3, TradeGoodKind::Currency},
                                          {"", 4, TradeGoodKind::Currency}};
    EXPECT_EQ(describe_trade_items(goods), "2 Sword, 10 coins, 1 pet, -3 gems, 4 currency");
}

TEST(Trades, TheTimeOfATradeIsThePassesTimeLessItsAge) {
    const PendingTrade t = trade(1, 2, 100);
    struct Case {
        std::uint32_t tick, hz;
        std::int64_t at;
    };
    // The trade is from tick 100 and the pass is at second 1000. Tick 190 at 30 Hz is 90 ticks
    // later, so 3 s and 997; tick 159 is 59 ticks, cut down to 1 s, so 999. A pass tick of 50 lies
    // before the trade and counts as age 0. A rate of 0 is taken as 1, so 30 ticks become 30 s and
    // 970.
    const Case cases[] = {
        {190, 30, 997}, {100, 30, 1000}, {50, 30, 1000}, {130, 0, 970}, {159, 30, 999}};
    for (const Case& c : cases) {
        EXPECT_EQ(trade_log(t, 7, 8, 1000, c.tick, c.hz).at, c.at) << c.tick << " " << c.hz;
    }
    const auto log = trade_log(t, 7, 8, 1000, 100, 30);
    EXPECT_EQ(log.kind, "trade");
    EXPECT_EQ(log.a_gives, (std::vector<platform_api::TradeLogItem>{{"item", "sword", 2}}));
    EXPECT_TRUE(log.b_gives.empty());
}

TEST(Trades, BatchesOfAtMost256WithoutTradesOfPlayersWithoutAccounts) {
    ServicesRoom s;
    const auto ann = s.join("Ann", 7);
    const auto bo = s.join("Bo", 8);
    const auto guest = s.join("Guest", std::nullopt);
    for (int i = 0; i < 599; ++i) s.fakes->trades.push_back(trade(ann, bo, 0));
    // The guest's trade sits at index 10 of 600, inside the first 256 taken, so only that batch
    // comes out one short.
    s.fakes->trades.insert(s.fakes->trades.begin() + 10, trade(ann, guest));
    s.pass();
    // Requests run as separate tasks, so the test waits for the platform to hold all 599 trades
    // before it counts the posts.
    ASSERT_TRUE(s.settle([&] { return s.platform.services().trades().size() == 599; }));
    const auto posts = s.requests_of("POST", k_trades);
    ASSERT_EQ(posts.size(), 3u);
    std::vector<std::size_t> sizes;
    std::set<std::string> keys;
    for (const auto& post : posts) {
        sizes.push_back(json::parse(post.body)["trades"].size());
        keys.insert(post.header("idempotency-key").value_or(""));
    }
    // The batches are posted side by side and may arrive in any order, so only the sorted sizes
    // can be compared.
    std::sort(sizes.begin(), sizes.end());
    // 600 queued: 256, 256 and 88 taken; the guest's trade in the first batch was dropped.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{88, 255, 256}));
    // Each batch has its own key; a shared key would shrink this set below three.
    EXPECT_EQ(keys.size(), 3u);
    const json first = json::parse(s.platform.services().trades().front());
    // The numbers 7 and 8 are the accounts given to join, not the entity ids the queue held. The
    // trades are all alike, so it does not matter which batch arrived first.
    EXPECT_EQ(first,
              json::parse(R"({"at":1800000000,"kind":"trade","a":7,"b":8,)"
                          R"("a_gives":[{"kind":"item","id":"sword","count":2}],"b_gives":[]})"));
}

TEST(Trades, AClientErrorDropsTheBatchAServerErrorRetriesItWithItsKey) {
    ServicesRoom s;
    const auto ann = s.join("Ann", 7);
    const auto bo = s.join("Bo", 8);
    // First half: a 400 is final, so the batch is reported and given up.
    s.platform.script("POST", k_trades,
                      {.status = 400, .body = R"({"error":"bad","message":"no"})"});
    s.fakes->trades.push_back(trade(ann, bo));
    ::testing::internal::CaptureStderr();
    s.pass();
    ASSERT_TRUE(s.settle([&] { return s.requests_to("POST", k_trades) == 1; }));
    s.idle();
    // A second pass takes in the answer, which is where a retry would have been queued.
    s.pass();
    EXPECT_NE(
        ::testing::internal::GetCapturedStderr().find("warning: logging trades: bad (400): no"),
        std::string::npos);
    // After a minute any retry wait would be over, so a count still at 1 shows that the batch was
    // dropped.
    s.advance(60s);
    s.pass();
    s.idle();
    EXPECT_EQ(s.requests_to("POST", k_trades), 1u);

    // Second half: a 503 sends the batch back for another attempt.
    s.platform.script("POST", k_trades, {.status = 503, .body = "busy"});
    s.fakes->trades.push_back(trade(bo, ann));
    ::testing::internal::CaptureStderr();
    s.pass();
    auto& service = *s.room.services.trades;
    // The task prints its warning before it sends the answer, so once an answer is waiting the
    // warning has been captured too.
    ASSERT_TRUE(s.settle([&] { return !service.handle.answers.empty(); }));
    // This pass moves the batch from the answer into the retries and starts the backoff.
    s.pass();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                  "warning: logging trades (will retry): http (503): busy"),
              std::string::npos);
    // New trades wait in the block's queue while the retry waits its 2 s.
    s.fakes->trades.push_back(trade(ann, bo));
    // Only 1 s of the 2 s wait has passed: the count stays at 2 (the 400 and the first 503
    // attempt), and the new trade is still in the queue because the step returns before draining
    // it.
    s.advance(1s);
    s.pass();
    s.idle();
    EXPECT_EQ(s.requests_to("POST", k_trades), 2u);
    EXPECT_EQ(s.fakes->trades.size(), 1u);
    s.advance(1s);
    s.pass();
    ASSERT_TRUE(s.settle([&] { return s.platform.services().trades().size() == 1; }));
    // The retry's answer must be waiting before the next pass, since that answer ends the backoff
    // and lets the queue drain.
    ASSERT_TRUE(s.settle([&] { return !service.handle.answers.empty(); }));
    s.pass();  // the retry went through: the waiting trade goes out now
    ASSERT_TRUE(s.settle([&] { return s.platform.services().trades().size() == 2; }));
    const auto posts = s.requests_of("POST", k_trades);
    ASSERT_EQ(posts.size(), 4u);
    // Of the four posts, index 0 is the dropped batch, 1 and 2 are the two attempts of the same
    // batch, and 3 is the trade that waited. Key and body must match over both attempts so that
    // the platform can tell a repeat.
    EXPECT_EQ(posts[1].header("idempotency-key"), posts[2].header("idempotency-key"));
    EXPECT_EQ(posts[1].body, posts[2].body);
}

TEST(Trades, ABatchWhoseAnswerIsLostIsLoggedOnceAfterItsRetry) {
    ServicesRoom s;
    const auto ann = s.join("Ann", 7);
    const auto bo = s.join("Bo", 8);
    // The platform gets the request but its answer is lost, which the sender sees as status 0 and
    // treats as worth a retry.
    s.platform.lose_answers("POST", k_trades);
    s.fakes->trades.push_back(trade(ann, bo));
    ::testing::internal::CaptureStderr();
    s.pass();
    auto& service = *s.room.services.trades;
    ASSERT_TRUE(s.settle([&] { return !service.handle.answers.empty(); }));
    s.pass();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("warning: logging trades (will retry): unreachable (0): "),
              std::string::npos)
        << err;
    s.advance(2s);
    s.pass();
    ASSERT_TRUE(s.settle([&] { return !service.handle.answers.empty(); }));
    s.pass();
    // The batch was posted twice under one key, yet the platform holds a single trade.
    EXPECT_EQ(s.platform.services().trades().size(), 1u);
    // The answer to the retry was read in the last pass, so new trades are no longer held back.
    EXPECT_FALSE(service.backoff.active());
}

TEST(Trades, ALocalServerPrintsEachTrade) {
    ServicesRoom s(false);
    EXPECT_FALSE(s.room.services.trades);
    // Players 3 and 7 never joined: the local path prints entity ids and needs no accounts.
    s.fakes->trades.push_back({{{"Sword", 2, TradeGoodKind::Item}, {"", 10, TradeGoodKind::Coins}},
                               {},
                               3,
                               7,
                               0,
                               TradeKind::Gift});
    s.fakes->trades.push_back(trade(12, 14));
    s.pass();
    EXPECT_NE(s.feed_text().find("gift: player 3 gave 2 Sword, 10 coins; player 7 gave nothing\n"
                                 "trade: player 12 gave 2 sword; player 14 gave nothing\n"),
              std::string::npos)
        << s.feed_text();
    EXPECT_TRUE(s.fakes->trades.empty());
    s.idle();
    // Even after the room is idle, no request of any kind has reached the platform.
    EXPECT_TRUE(s.platform.requests().empty());
}

// The trading block's own queue behind the step: a local server prints what the block queued
// (the newest 4096 of 4100), the block says once how many the full queue pushed out; a hosted one
// sends the block's records in batches and an admitted account reaches the block.
TEST(Trades, TheBlocksQueueDrainsThroughTheStep) {
    // The real hooks of the trading block stand in for the fixture's fake queue in both halves of
    // this test.
    const auto& real = morva::blocks::block_behaviours().host.trading;
    {
        ServicesRoom s(false);
        s.room.host.hooks.trading.take_trades = real.take_trades;
        for (std::uint32_t i = 0; i < 4100; ++i) {
            morva::blocks::queue_trade_log(s.room.host.world, trade(i, i + 1));
        }
        // The line feed keeps 50 lines: take all but the last two directly.
        const auto taken = morva::blocks::take_trade_requests(s.room.host.world, 4094);
        ASSERT_EQ(taken.size(), 4094u);
        // 4100 were queued and 4096 kept, so trades 0 to 3 were pushed out and the oldest left is
        // 4. Taking 4094 leaves 4098 and 4099 for the pass to print.
        EXPECT_EQ(taken.front().a, 4u);
        ::testing::internal::CaptureStderr();
        s.pass();
        // The second pass is there to show that the warning does not come again.
        s.pass();
        const std::string warned = ::testing::internal::GetCapturedStderr();
        const std::string warning =
            "warning: the trade log queue was full: 4 trade records were dropped\n";
        EXPECT_NE(warned.find(warning), std::string::npos) << warned;
        // The first and last place of the text are the same, so it was printed once.
        EXPECT_EQ(warned.find(warning), warned.rfind(warning));
        EXPECT_NE(s.feed_text().find("trade: player 4098 gave 2 sword; player 4099 gave nothing\n"
                                     "trade: player 4099 gave"),
                  std::string::npos)
            << s.feed_text();
    }
    ServicesRoom s;
    s.room.host.hooks.trading.take_trades = real.take_trades;
    s.room.host.hooks.trading.register_trader = real.register_trader;
    s.room.host.hooks.trading.mark_hosted = real.mark_hosted;
    // Admission alone never makes the world hosted; the hosted server marks it.
    const auto ann = s.join("Ann", 7);
    const auto bo = s.join("Bo", 8);
    // Account 8 is listed twice on purpose: the block keeps friends as a set, so {8, 8, 9} is
    // stored as {8, 9}.
    const std::int64_t friends[] = {8, 8, 9};
    s.room.host.hooks.trading.register_trader(s.room.host.world, ann, 7, friends);
    const auto* state = morva::blocks::trading_state(s.room.host.world);
    // The state exists once a trader is registered, but it is not hosted until mark_hosted_world
    // runs.
    ASSERT_TRUE(state && !state->hosted);
    mark_hosted_world(s.room);
    ASSERT_TRUE(state->hosted);
    EXPECT_EQ(state->accounts.at(ann).friends, (std::set<std::int64_t>{8, 9}));
    for (int i = 0; i < 300; ++i) morva::blocks::queue_trade_log(s.room.host.world, trade(ann, bo));
    s.pass();
    ASSERT_TRUE(s.settle([&] { return s.platform.services().trades().size() == 300; }));
    // 300 trades make one batch of 256 and one of 44, both started in a single pass.
    EXPECT_EQ(s.requests_of("POST", k_trades).size(), 2u);
    EXPECT_TRUE(morva::blocks::take_trade_requests(s.room.host.world, {}).empty());
}

TEST(Trades, AGameWithoutTradingKeepsNoTradeService) {
    ServicesRoom s;
    s.room.trading = false;
    // The fixture's service is removed first, so that a service found afterwards could only come
    // from the call below.
    s.room.services.trades.reset();
    set_trade_service(s.room, open_trade_service(s.options));
    EXPECT_FALSE(s.room.services.trades);
    s.fakes->trades.push_back(trade(1, 2));
    s.pass();
    // The step returns before either path, so the trade is neither sent, printed nor taken from
    // the queue.
    EXPECT_EQ(s.fakes->trades.size(), 1u);
}

}  // namespace
}  // namespace dravo::server
