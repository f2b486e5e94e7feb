// Hosted commerce over passes against the fake platform: the receipts poll's timing (first
// pass, 2 s after each answer, never two out), grants and acknowledgements by the buyer's
// session, purchases the game cannot complete, failed polls and passes.
#include <gtest/gtest.h>

#include "dravo/dravo-server/tests/services_fixture.h"
#include "morva/morva-blocks/blocks/commerce/live/commerce_state.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/tick/tick.h"

namespace dravo::server {
namespace {

using namespace std::chrono_literals;
using testing::ServicesRoom;

constexpr const char* k_receipts = "/api/hosted/g/receipts";

/// Passes until the poll that is out has answered and the pass has taken the answer.
void take_poll(ServicesRoom& s) {
    ASSERT_TRUE(s.settle([&] { return !s.room.services.commerce->receipts.empty(); }));
    s.pass();
}

TEST(Commerce, PollsOnTheFirstPassThenTwoSecondsAfterEachAnswerNeverTwoAtOnce) {
    ServicesRoom s;
    s.platform.script("GET", k_receipts, {.body = "[]", .hold = 300ms});
    s.pass();
    EXPECT_EQ(s.requests_to("GET", k_receipts), 0u);  // the request is still on its way
    ASSERT_TRUE(s.settle([&] { return s.requests_to("GET", k_receipts) == 1; }));
    // While the poll is out no second one starts, however much time passes.
    for (int i = 0; i < 5; ++i) {
        s.advance(10s);
        s.pass();
    }
    take_poll(s);
    EXPECT_EQ(s.requests_to("GET", k_receipts), 1u);
    s.advance(1999ms);
    s.pass();
    s.idle();
    EXPECT_EQ(s.requests_to("GET", k_receipts), 1u);
    s.advance(1ms);
    s.pass();
    ASSERT_TRUE(s.settle([&] { return s.requests_to("GET", k_receipts) == 2; }));
}

TEST(Commerce, GrantsToTheFirstSessionOfTheAccountAndAcknowledges) {
    ServicesRoom s;
    const std::uint32_t first = s.join("Ann", 7);
    s.join("Ann again", 7);
    s.platform.services().offer_receipt(42, 7, "gem_pack");
    s.pass();
    take_poll(s);
    ASSERT_EQ(s.fakes->granted.size(), 1u);
    EXPECT_EQ(s.fakes->granted[0],
              std::make_tuple(first, std::string("gem_pack"), std::string("r42")));
    EXPECT_NE(s.feed_text().find("granted gem_pack to account 7\n"), std::string::npos);
    ASSERT_TRUE(s.settle([&] { return !s.platform.services().acknowledged().empty(); }));
    EXPECT_EQ(s.platform.services().acknowledged(), std::vector<std::int64_t>{42});
    // The next poll no longer brings it.
    s.advance(2s);
    s.pass();
    take_poll(s);
    EXPECT_EQ(s.fakes->granted.size(), 1u);
}

TEST(Commerce, ABuyerWhoIsNotPlayingIsGrantedOnceJoined) {
    ServicesRoom s;
    s.platform.services().offer_receipt(5, 9, "gem_pack");
    s.pass();
    take_poll(s);
    s.idle();
    EXPECT_TRUE(s.fakes->granted.empty());
    EXPECT_TRUE(s.platform.services().acknowledged().empty());
    const std::uint32_t buyer = s.join("Bo", 9);
    s.advance(2s);
    s.pass();
    take_poll(s);
    ASSERT_EQ(s.fakes->granted.size(), 1u);
    EXPECT_EQ(std::get<0>(s.fakes->granted[0]), buyer);
    ASSERT_TRUE(s.settle([&] { return s.platform.services().acknowledged().size() == 1; }));
}

TEST(Commerce, EveryReceiptOfAPlayingBuyerIsAcknowledgedOnlyAGrantHasALine) {
    // Receipt 1: granted; 2: the key held already; 3: a product the game no longer sells; 4:
    // the entity is no joined player. All four are acknowledged and none comes back.
    ServicesRoom s;
    const std::uint32_t ann = s.join("Ann", 7);
    const std::uint32_t gone = s.join("Gone", 8);
    s.fakes->players.erase(gone);
    s.fakes->keys[ann].insert("r2");
    auto& platform = s.platform.services();
    platform.offer_receipt(1, 7, "vip");
    platform.offer_receipt(2, 7, "gem_pack");
    platform.offer_receipt(3, 7, "unknown_thing");
    platform.offer_receipt(4, 8, "gem_pack");
    s.pass();
    take_poll(s);
    ASSERT_TRUE(s.settle([&] { return platform.acknowledged().size() == 4; }));
    s.advance(2s);
    s.pass();
    take_poll(s);
    s.idle();
    const auto acknowledged = platform.acknowledged();
    EXPECT_EQ(acknowledged.size(), 4u);
    EXPECT_EQ(std::set<std::int64_t>(acknowledged.begin(), acknowledged.end()),
              (std::set<std::int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(s.fakes->granted.size(), 1u);
    const std::string feed = s.feed_text();
    EXPECT_NE(feed.find("granted vip to account 7"), std::string::npos);
    EXPECT_EQ(feed.find("granted gem_pack"), std::string::npos);
    EXPECT_EQ(feed.find("receipt 3"), std::string::npos);
    EXPECT_EQ(feed.find("unknown_thing"), std::string::npos);
    EXPECT_EQ(feed.find("receipt 4"), std::string::npos);
}

TEST(Commerce, WithoutTheBlocksPurchasesNothingIsAcknowledged) {
    ServicesRoom s(true, false);
    s.join("Ann", 7);
    s.platform.services().offer_receipt(42, 7, "gem_pack");
    s.pass();
    take_poll(s);
    s.idle();
    EXPECT_TRUE(s.platform.services().acknowledged().empty());
    EXPECT_NE(s.feed_text().find("warning: receipt 42: the commerce block's purchases are not "
                                 "part of this build; it waits on the platform"),
              std::string::npos);
}

TEST(Commerce, FailedPollsAreAnEmptyAnswerAndTheNextPollFollows) {
    const platform_api::testing::ScriptedAnswer failures[] = {
        {.status = 503, .body = R"({"error":"down","message":"later"})"},
        {.status = 200, .body = "<html>"},
        {.silent = true},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.status);
        ServicesRoom s;
        s.platform.script("GET", k_receipts, failure);
        ::testing::internal::CaptureStderr();
        s.pass();
        take_poll(s);  // the silent poll ends at the 2 s time limit of the fixture
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("warning: polling receipts: "), std::string::npos) << err;
        s.advance(2s);
        s.pass();
        ASSERT_TRUE(s.settle([&] { return s.requests_to("GET", k_receipts) == 2; }));
    }
}

TEST(Commerce, PassesOfAJoiningAccountAreGranted) {
    ServicesRoom s;
    s.platform.services().set_passes(7, {"vip"});
    const std::uint32_t ann = s.join("Ann", 7);
    auto& link = *s.room.services.commerce;
    spawn_service_task(s.io, fetch_passes(link.client, link.game, link.passes.sender(), 7, ann));
    ASSERT_TRUE(s.settle([&] { return !link.passes.empty(); }));
    s.pass();
    ASSERT_EQ(s.fakes->owned.size(), 1u);
    EXPECT_EQ(s.fakes->owned[0].first, ann);
    EXPECT_EQ(s.fakes->owned[0].second, std::vector<std::string>{"vip"});
    // A failed pass request warns and sends nothing.
    s.platform.script("GET", "/api/hosted/g/players/8/passes", {.status = 500, .body = "{}"});
    ::testing::internal::CaptureStderr();
    spawn_service_task(s.io, fetch_passes(link.client, link.game, link.passes.sender(), 8, 99));
    ASSERT_TRUE(
        s.settle([&] { return s.requests_to("GET", "/api/hosted/g/players/8/passes") == 1; }));
    s.idle();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                  "warning: passes of account 8: http (500): {}"),
              std::string::npos);
    EXPECT_TRUE(link.passes.empty());
}

// The commerce block itself behind the poll: a receipt grants the product's goods into the
// buyer's bag and is acknowledged, a receipt the block honoured already is acknowledged without
// a second grant, as is one for a product the game no longer sells; passes of the account
// become owned.
TEST(Commerce, TheBlocksCompletionGrantsOnceAndAcknowledges) {
    ServicesRoom s;
    const auto& real = morva::blocks::block_behaviours().host.commerce;
    s.room.host.hooks.commerce.complete_purchase = real.complete_purchase;
    s.room.host.hooks.commerce.grant_products = real.grant_products;
    auto& world = s.room.host.world;
    const std::uint32_t ann = s.join("Ann", 7);
    (void)morva::world::step_world(world);  // the bag of a joined player
    ASSERT_EQ(real.complete_purchase(world, ann, "gem_pack", "r5"),
              morva::blocks::PurchaseOutcome::Granted);
    auto& platform = s.platform.services();
    platform.offer_receipt(1, 7, "gem_pack");
    platform.offer_receipt(5, 7, "gem_pack");
    platform.offer_receipt(6, 7, "unknown_thing");
    s.pass();
    take_poll(s);
    ASSERT_TRUE(s.settle([&] { return platform.acknowledged().size() == 3; }));
    s.idle();
    const auto acknowledged = platform.acknowledged();
    EXPECT_EQ(std::set<std::int64_t>(acknowledged.begin(), acknowledged.end()),
              (std::set<std::int64_t>{1, 5, 6}));
    const morva::world::Value args[] = {morva::world::Value::entity(ann), morva::world::Value::string("gem")};
    EXPECT_EQ(morva::world::call_block_function(world, "inventory", "count", args),
              morva::blocks::BlockCallResult(morva::world::Value::integer(20)));
    const std::string feed = s.feed_text();
    ASSERT_NE(feed.find("granted gem_pack to account 7"), std::string::npos);
    EXPECT_EQ(feed.find("granted gem_pack to account 7"), feed.rfind("granted gem_pack"));
    EXPECT_EQ(feed.find("unknown_thing"), std::string::npos);

    const std::vector<std::string> passes = {"vip", "gem_pack"};
    real.grant_products(world, ann, passes);
    EXPECT_TRUE(morva::blocks::owns_product(world, ann, "vip"));
    EXPECT_FALSE(morva::blocks::owns_product(world, ann, "gem_pack"));
}

TEST(Commerce, NoLinkWithoutAPlatformOrWithoutTheBlock) {
    ServicesRoom local(false);
    EXPECT_FALSE(local.room.services.commerce);
    local.pass();
    EXPECT_TRUE(local.platform.requests().empty());
    ServerOptions options = local.options;
    options.hosted = HostOptions{.game = "g", .platform = "https://p.example"};
    EXPECT_FALSE(start_commerce(options, {}));
    options.hosted->platform_token = "t";
    EXPECT_TRUE(start_commerce(options, {}));
}

}  // namespace
}  // namespace dravo::server
