// The trading block's state: open trades read from and written to `Trade` (lines that do not
// read are skipped, an absent `since` is none), the two sides of a trade, pet ids in offer
// texts, the accounts of admitted players, and the trade log queue with its limit, requeues and
// the count of records it pushed out.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/trading/live/trade_record.h"
#include "morva/morva-blocks/blocks/trading/live/trading_state.h"
#include "morva/morva-blocks/live/tests/economy_world.h"

namespace morva::blocks {
namespace {

using testing::EconomyWorld;

const std::string trading_blocks =
    "[blocks.inventory]\nversion = \"1\"\n[blocks.trading]\nversion = \"1\"\n";

ValueList texts(std::vector<std::string> items) {
    ValueList out;
    for (auto& item : items) out.push_back(Value::string(std::move(item)));
    return out;
}

ValueList ints(std::vector<std::int64_t> items) {
    ValueList out;
    for (auto n : items) out.push_back(Value::integer(n));
    return out;
}

TEST(Trading, TradeRecordsReadOnlyTheLinesThatRead) {
    EconomyWorld w(trading_blocks);
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({3, 0.91f, 0}, "bob");
    ASSERT_TRUE(world::apply_world_op(
        w.world,
        world::op::SetComponent{
            ann, w.kind("Trade"),
            {Value::entity(bob), Value::list(texts({"item", "gem", "item", "coins", "pet"})),
             Value::list(texts({"wood", "x", "stone", "", "12"})), Value::list(ints({3, 1, 0, 5})),
             Value::list(ints({7})), Value::boolean(true), Value::boolean(false),
             Value::integer(4), Value::integer(-1)}}));
    const auto read = read_trade(w.world, ann);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->partner, bob);
    // "gem" is no kind, stone's count is 0, the pet line has no count: wood and the coins stay.
    EXPECT_EQ(read->lines, (std::vector<OfferedEntry>{{"wood", 3, 7, "item"}, {"", 5, 0, "coins"}}));
    EXPECT_TRUE(read->ready);
    EXPECT_FALSE(read->confirmed);
    EXPECT_EQ(read->version, 4);
    EXPECT_EQ(read->since, std::nullopt);
    EXPECT_FALSE(trade_pair(w.world, ann));  // bob has no trade with ann yet

    // A fresh trade: version 1, no lines, not ready, no `since`; written whole and read back.
    TradeRecord fresh{ann, {}, false, false, 1, std::nullopt};
    ASSERT_TRUE(write_trade(w.world, bob, fresh));
    EXPECT_EQ(read_trade(w.world, bob), fresh);
    EXPECT_EQ(w.values(bob, "Trade")[8], Value::integer(-1));
    TradeRecord ready = *read;
    ready.since = 90;
    ASSERT_TRUE(write_trade(w.world, ann, ready));
    EXPECT_EQ(read_trade(w.world, ann), ready);
    const auto pair = trade_pair(w.world, ann);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->second, fresh);

    // A trade without a partner counts as none.
    ASSERT_TRUE(world::apply_world_op(
        w.world, world::op::SetComponent{bob, w.kind("Trade"), {Value::entity(std::nullopt)}}));
    EXPECT_FALSE(read_trade(w.world, bob));
    EXPECT_FALSE(trade_pair(w.world, ann));
}

TEST(Trading, WithoutTheBlockNothingReadsOrWrites) {
    EconomyWorld w("[blocks.inventory]\nversion = \"1\"\n");
    const ScriptId ann = w.join();
    EXPECT_FALSE(write_trade(w.world, ann, TradeRecord{ann, {}, false, false, 1, std::nullopt}));
    EXPECT_FALSE(read_trade(w.world, ann));
    EXPECT_FALSE(pets_in_trades(w.world));
}

TEST(Trading, PetIdsInOfferTexts) {
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"12", 12}, {"+12", 12}, {"0", std::nullopt}, {"-3", std::nullopt},
        {"", std::nullopt}, {"12a", std::nullopt}, {" 1", std::nullopt},
        {"99999999999999999999", std::nullopt}, {"+-1", std::nullopt}};
    for (const auto& [text, id] : cases) EXPECT_EQ(parse_pet_id(text), id) << text;
}

TEST(Trading, AdmittedAccountsAndTheirFriends) {
    EconomyWorld w(trading_blocks);
    const ScriptId ann = w.join();
    EXPECT_FALSE(trading_state(w.world));
    const std::int64_t friends[] = {9, 3, 9};
    note_player_account(w.world, ann, 7, friends);
    note_player_account(w.world, ann, 8, {});  // a second admission replaces the first
    note_player_account(w.world, 77, std::nullopt, friends);
    const TradingState* state = trading_state(w.world);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->hosted);
    EXPECT_EQ(state->accounts.at(ann), (AccountInfo{8, {}}));
    EXPECT_EQ(state->accounts.at(77), (AccountInfo{std::nullopt, {3, 9}}));
}

PendingTrade record(std::uint32_t a) { return {{{"wood", 3, TradeGoodKind::Item}}, {}, a, a + 1, 0, TradeKind::Gift}; }

TEST(Trading, TheTradeLogQueueKeepsTheNewest4096) {
    EconomyWorld w(trading_blocks);
    EXPECT_TRUE(take_trade_requests(w.world, 5).empty());
    w.world.tick = 12;
    for (std::uint32_t i = 0; i < 4100; ++i) queue_trade_log(w.world, record(i));
    EXPECT_EQ(take_dropped_trade_records(w.world), 4u);
    EXPECT_EQ(take_dropped_trade_records(w.world), 0u);
    auto batch = take_trade_requests(w.world, 256);
    ASSERT_EQ(batch.size(), 256u);
    EXPECT_EQ(batch.front().a, 4u);
    EXPECT_EQ(batch.front().tick, 12u);
    // A failed batch goes back ahead of what was queued meanwhile.
    for (std::uint32_t i = 0; i < 10; ++i) queue_trade_log(w.world, record(10000 + i));
    requeue_trade_requests(w.world, batch);
    EXPECT_EQ(take_dropped_trade_records(w.world), 10u);  // 4096 + 10 held: the oldest 10 go
    auto all = take_trade_requests(w.world, std::nullopt);
    ASSERT_EQ(all.size(), 4096u);
    EXPECT_EQ(all.front().a, 14u);
    EXPECT_EQ(all.back().a, 10009u);
    EXPECT_TRUE(take_trade_requests(w.world, std::nullopt).empty());
    for (std::uint32_t i = 0; i < 10; ++i) queue_trade_log(w.world, record(i));
    EXPECT_EQ(take_trade_requests(w.world, 256).size(), 10u);
}

}  // namespace
}  // namespace morva::blocks
