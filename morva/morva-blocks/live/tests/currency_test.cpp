// The currency block's coins: wallets for joined players, the clamp and the `Changed` rule of
// every balance change, spending, transfers with their refusals and bought coins, and the goods
// texts through which every block gives.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/runtime/economy_reads.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;
using testing::int_result;

// Empty settings leave out the settings table, so the block runs at its defaults. The text ends
// with a newline either way, which lets a test append another block's table.
std::string currency_blocks(const std::string& settings = "") {
    std::string text = "[blocks.inventory]\nversion = \"1\"\n[blocks.currency]\nversion = \"1\"\n";
    if (!settings.empty()) text += "[blocks.currency.settings]\n" + settings + "\n";
    return text;
}

// The payload of a `Changed` event: the player, the balance before and the balance after, not the
// amount asked for.
ValueList changed(ScriptId player, std::int64_t from, std::int64_t to) {
    return {Value::entity(player), Value::integer(from), Value::integer(to)};
}

TEST(Currency, JoiningPlayersStartAtTheSmallerOfStartAndMax) {
    // The start lies above the maximum, so the wallet opens at 100. Filling a new wallet does not
    // count as a change and leaves no event.
    EconomyWorld w(currency_blocks("start = 500\nmax = 100"));
    const ScriptId ann = w.join();
    EXPECT_EQ(wallet_balance(w.world, ann), 100);
    EXPECT_TRUE(w.events("currency").empty());
}

TEST(Currency, AddClampsAndAnnouncesOnlyChanges) {
    EconomyWorld w(currency_blocks());
    const ScriptId ann = w.join();
    const Value p = Value::entity(ann);
    // From 0: up to the default max, again at max, down below 0 from 30.
    EXPECT_EQ(int_result(w.call("currency", "add", {p, Value::integer(2000000)})), 1000000);
    EXPECT_EQ(int_result(w.call("currency", "add", {p, Value::integer(2000000)})), 1000000);
    // Two calls but one event: the second add found the wallet at its maximum and moved nothing.
    EXPECT_EQ(w.events("currency").size(), 1u);
    set_wallet_balance(w.world, ann, 30);
    // Setting the balance to 30 announces a change of its own, which must go before the next add's
    // events are counted.
    w.world.events.clear();
    // 30 - 50 is -20, clamped to 0. The call still succeeds, and the event reports 30 to 0.
    EXPECT_EQ(int_result(w.call("currency", "add", {p, Value::integer(-50)})), 0);
    const auto events = w.events("currency");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].payload, changed(ann, 30, 0));
}

TEST(Currency, SetWalletBalance) {
    EconomyWorld w(currency_blocks());
    const ScriptId ann = w.join();
    w.world.events.clear();
    // The wallet already holds 0, so setting 0 is no change and stays silent.
    EXPECT_EQ(set_wallet_balance(w.world, ann, 0), 0);
    EXPECT_TRUE(w.events("currency").empty());

    // A player without a Wallet gets one: quietly at 0, with `Changed` at 7.
    auto bob = world::join_player_entity(w.world, "bob");
    // Joined through the world directly, not through the helper's join, so neither player has a
    // Wallet yet. The balance then reads as nullopt, which is distinct from 0.
    auto cid = world::join_player_entity(w.world, "cid");
    EXPECT_EQ(wallet_balance(w.world, bob->second), std::nullopt);
    EXPECT_EQ(set_wallet_balance(w.world, bob->second, 0), 0);
    EXPECT_EQ(wallet_balance(w.world, bob->second), 0);
    EXPECT_TRUE(w.events("currency").empty());
    EXPECT_EQ(set_wallet_balance(w.world, cid->second, 7), 7);
    ASSERT_EQ(w.events("currency").size(), 1u);
    // A missing Wallet counts as 0 for the old balance, hence 0 to 7.
    EXPECT_EQ(w.events("currency")[0].payload, changed(cid->second, 0, 7));
}

TEST(Currency, SpendAndTransferRefusals) {
    EconomyWorld w(currency_blocks("max = 100"));
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({3, 0.91f, 0}, "bob");
    const Value a = Value::entity(ann), b = Value::entity(bob);
    set_wallet_balance(w.world, ann, 20);
    // With a maximum of 100 this leaves bob room for exactly 4 coins, on which the transfer cases
    // turn.
    set_wallet_balance(w.world, bob, 96);
    w.world.events.clear();
    // Spending nothing succeeds and announces nothing; 21 from a balance of 20 is refused whole.
    EXPECT_TRUE(bool_result(w.call("currency", "spend", {a, Value::integer(0)})));
    EXPECT_FALSE(bool_result(w.call("currency", "spend", {a, Value::integer(21)})));
    EXPECT_TRUE(w.events("currency").empty());
    struct Case {
        Value from, to;
        std::int64_t n;
        bool ok;
    };
    // In order: to oneself, refused though affordable; 5 into room for 4, refused whole where add
    // would clamp; 21 from 20, more than ann has; and 0, which succeeds without moving anything.
    for (const Case& c :
         {Case{a, a, 5, false}, Case{a, b, 5, false}, Case{a, b, 21, false}, Case{a, b, 0, true}}) {
        EXPECT_EQ(bool_result(w.call("currency", "transfer", {c.from, c.to, Value::integer(c.n)})),
                  c.ok)
            << c.n;
    }
    EXPECT_TRUE(w.events("currency").empty());
    // 4 fills bob to exactly 100, so the maximum itself is allowed. The giver's event comes before
    // the receiver's.
    EXPECT_TRUE(bool_result(w.call("currency", "transfer", {a, b, Value::integer(4)})));
    EXPECT_EQ(wallet_balance(w.world, ann), 16);
    EXPECT_EQ(wallet_balance(w.world, bob), 100);
    const auto events = w.events("currency");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].payload, changed(ann, 20, 16));
    EXPECT_EQ(events[1].payload, changed(bob, 96, 100));
}

TEST(Currency, TransferCarriesBoughtCoinsToTheReceiver) {
    EconomyWorld w(currency_blocks() + "[blocks.trading]\nversion = \"1\"\n");
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({3, 0.91f, 0}, "bob");
    set_wallet_balance(w.world, ann, 50);
    ASSERT_TRUE(set_trader(w.world, ann, {12, 30}));  // 20 earned, 30 bought
    ASSERT_TRUE(set_trader(w.world, bob, {7, 5}));
    // Earned coins go first. Ann has 50 with 30 bought, so 20 are earned; these cover the 15, and
    // bob's bought count stays at 5.
    EXPECT_TRUE(bool_result(w.call("currency", "transfer",
                                   {Value::entity(ann), Value::entity(bob), Value::integer(15)})));
    EXPECT_EQ(trader_of(w.world, bob), (TraderRecord{7, 5}));  // all earned
    EXPECT_TRUE(bool_result(w.call("currency", "transfer",
                                   {Value::entity(ann), Value::entity(bob), Value::integer(25)})));
    // 35 left with 30 bought: 5 earned, so 20 of the 25 were bought.
    EXPECT_EQ(trader_of(w.world, bob), (TraderRecord{7, 25}));
    // The giver's record is not lowered: it still says 30 bought after both transfers, though the
    // wallet is down to 10.
    EXPECT_EQ(trader_of(w.world, ann), (TraderRecord{12, 30}));
}

TEST(Currency, PlayerArgumentErrors) {
    EconomyWorld w(currency_blocks());
    const ScriptId ann = w.join();
    auto bob = world::join_player_entity(w.world, "bob");  // no Wallet yet
    const Value none = Value::entity(std::nullopt);
    // An id that belongs to no player. It gets a different refusal from an entity value without an
    // id, which fails as an argument.
    const Value stranger = Value::entity(42);
    struct Case {
        const char* function;
        ValueList args;
        std::string error;
    };
    for (const Case& c :
         std::vector<Case>{{"balance", {stranger}, "entity 42 is not a player"},
                           {"balance", {none}, "argument 0: expected a player entity"},
                           {"transfer",
                            {Value::entity(ann), none, Value::integer(1)},
                            "argument 1: expected a player entity"},
                           {"add",
                            {Value::entity(bob->second), Value::integer(1)},
                            "the player has no Wallet yet"},
                           {"spend",
                            {Value::entity(bob->second), Value::integer(1)},
                            "the player has no Wallet yet"}}) {
        EXPECT_EQ(error_of(w.call("currency", c.function, c.args)), c.error) << c.function;
    }
    // Even 0 coins cannot be spent without a Wallet, while with one a spend of 0 succeeds.
    EXPECT_FALSE(spend_coins(w.world, bob->second, 0));
}

TEST(Currency, GoodsTexts) {
    EconomyWorld w(currency_blocks("max = 100"));
    const ScriptId ann = w.join();
    set_wallet_balance(w.world, ann, 97);
    // The result is the number really given: from 97 only 3 of the 10 fit under the maximum of
    // 100. The full wallet then refuses further coins.
    EXPECT_EQ(give_item(w.world, ann, "coin", 10), 3);
    EXPECT_FALSE(can_receive_item(w.world, ann, "coin"));
    EXPECT_EQ(give_item(w.world, ann, "wood", 4), 4);
    EXPECT_EQ(read_inventory(w.world, ann)->counts[0], 4);
    // No currency is declared: named goods give nothing and cannot be received.
    EXPECT_EQ(give_item(w.world, ann, "currency:gems", 4), 0);
    EXPECT_FALSE(can_receive_item(w.world, ann, "currency:gems"));

    // A bar without an empty slot takes more of an item only below 999.
    InventoryState full;
    // Five different items fill the bar, so only a stack already there can grow: wood at 998 takes
    // one more, at 999 none. Rock has neither a stack nor an empty slot.
    full.items = {"wood", "a", "b", "c", "d"};
    full.counts = {998, 1, 1, 1, 1};
    ASSERT_TRUE(write_inventory(w.world, ann, full));
    EXPECT_TRUE(can_receive_item(w.world, ann, "wood"));
    full.counts[0] = 999;
    ASSERT_TRUE(write_inventory(w.world, ann, full));
    EXPECT_FALSE(can_receive_item(w.world, ann, "wood"));
    EXPECT_FALSE(can_receive_item(w.world, ann, "rock"));
}

TEST(Currency, CoinIsAnItemWithoutTheCurrencyBlock) {
    EconomyWorld w("[blocks.inventory]\nversion = \"1\"\n");
    const ScriptId ann = w.join();
    // With no currency block, "coin" is an ordinary item name: it lands in the bar's first slot
    // and no Wallet exists.
    EXPECT_EQ(give_item(w.world, ann, "coin", 3), 3);
    EXPECT_EQ(read_inventory(w.world, ann)->items[0], "coin");
    EXPECT_EQ(wallet_balance(w.world, ann), std::nullopt);
}

}  // namespace
}  // namespace morva::blocks
