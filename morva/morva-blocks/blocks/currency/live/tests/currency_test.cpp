// The currency block's coins: wallets for joined players, the clamp and the `Changed` rule of
// every balance change, spending, transfers with their refusals and bought coins, and the goods
// texts through which every block gives.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/currency/currency_settings.h"
#include "morva/morva-blocks/blocks/currency/live/named_currencies.h"
#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/loot/reads/loot_reads.h"
#include "morva/morva-blocks/blocks/trading/live/trader_record.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/live/tests/starter_settings.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;
using testing::int_result;

// The hand-written reads the settings table replaced, kept to check that both read alike.
CurrencySettings former_currency_settings(std::span<const Value> settings) {
    return {int_of(item_at(settings, 0), 0), int_of(item_at(settings, 1), 1000000),
            bool_of(item_at(settings, 2), true), bool_of(item_at(settings, 3), true)};
}

// The table holds the start and the wallet's most to their declared ranges, where the former
// reads took any integer.
TEST(CurrencySettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    const auto starters = testing::starter_settings("currency");
    ASSERT_FALSE(starters.empty());
    testing::expect_readers_agree(currency_settings_table(), former_currency_settings,
                                  {"start", "max"}, starters);
}

std::string currency_blocks(const std::string& settings = "") {
    std::string text = "[blocks.inventory]\nversion = \"1\"\n[blocks.currency]\nversion = \"1\"\n";
    if (!settings.empty()) text += "[blocks.currency.settings]\n" + settings + "\n";
    return text;
}

ValueList changed(ScriptId player, std::int64_t from, std::int64_t to) {
    return {Value::entity(player), Value::integer(from), Value::integer(to)};
}

TEST(Currency, JoiningPlayersStartAtTheSmallerOfStartAndMax) {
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
    EXPECT_EQ(w.events("currency").size(), 1u);
    set_wallet_balance(w.world, ann, 30);
    w.world.events.clear();
    EXPECT_EQ(int_result(w.call("currency", "add", {p, Value::integer(-50)})), 0);
    const auto events = w.events("currency");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].payload, changed(ann, 30, 0));
}

TEST(Currency, SetWalletBalance) {
    EconomyWorld w(currency_blocks());
    const ScriptId ann = w.join();
    w.world.events.clear();
    EXPECT_EQ(set_wallet_balance(w.world, ann, 0), 0);
    EXPECT_TRUE(w.events("currency").empty());

    // A player without a Wallet gets one: quietly at 0, with `Changed` at 7.
    auto bob = world::join_player_entity(w.world, "bob");
    auto cid = world::join_player_entity(w.world, "cid");
    EXPECT_EQ(wallet_balance(w.world, bob->second), std::nullopt);
    EXPECT_EQ(set_wallet_balance(w.world, bob->second, 0), 0);
    EXPECT_EQ(wallet_balance(w.world, bob->second), 0);
    EXPECT_TRUE(w.events("currency").empty());
    EXPECT_EQ(set_wallet_balance(w.world, cid->second, 7), 7);
    ASSERT_EQ(w.events("currency").size(), 1u);
    EXPECT_EQ(w.events("currency")[0].payload, changed(cid->second, 0, 7));
}

TEST(Currency, SpendAndTransferRefusals) {
    EconomyWorld w(currency_blocks("max = 100"));
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({3, 0.91f, 0}, "bob");
    const Value a = Value::entity(ann), b = Value::entity(bob);
    set_wallet_balance(w.world, ann, 20);
    set_wallet_balance(w.world, bob, 96);
    w.world.events.clear();
    EXPECT_TRUE(bool_result(w.call("currency", "spend", {a, Value::integer(0)})));
    EXPECT_FALSE(bool_result(w.call("currency", "spend", {a, Value::integer(21)})));
    EXPECT_TRUE(w.events("currency").empty());
    struct Case {
        Value from, to;
        std::int64_t n;
        bool ok;
    };
    for (const Case& c :
         {Case{a, a, 5, false}, Case{a, b, 5, false}, Case{a, b, 21, false}, Case{a, b, 0, true}}) {
        EXPECT_EQ(bool_result(w.call("currency", "transfer", {c.from, c.to, Value::integer(c.n)})),
                  c.ok)
            << c.n;
    }
    EXPECT_TRUE(w.events("currency").empty());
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
    EXPECT_TRUE(bool_result(w.call("currency", "transfer",
                                   {Value::entity(ann), Value::entity(bob), Value::integer(15)})));
    EXPECT_EQ(trader_of(w.world, bob), (TraderRecord{7, 5}));  // all earned
    EXPECT_TRUE(bool_result(w.call("currency", "transfer",
                                   {Value::entity(ann), Value::entity(bob), Value::integer(25)})));
    // 35 left with 30 bought: 5 earned, so 20 of the 25 were bought.
    EXPECT_EQ(trader_of(w.world, bob), (TraderRecord{7, 25}));
    EXPECT_EQ(trader_of(w.world, ann), (TraderRecord{12, 30}));
}

TEST(Currency, PlayerArgumentErrors) {
    EconomyWorld w(currency_blocks());
    const ScriptId ann = w.join();
    auto bob = world::join_player_entity(w.world, "bob");  // no Wallet yet
    const Value none = Value::entity(std::nullopt);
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
    EXPECT_FALSE(spend_coins(w.world, bob->second, 0));
}

TEST(Currency, GoodsTexts) {
    EconomyWorld w(currency_blocks("max = 100"));
    const ScriptId ann = w.join();
    set_wallet_balance(w.world, ann, 97);
    EXPECT_EQ(give_item(w.world, ann, "coin", 10), 3);
    EXPECT_FALSE(can_receive_item(w.world, ann, "coin"));
    EXPECT_EQ(give_item(w.world, ann, "wood", 4), 4);
    EXPECT_EQ(read_inventory(w.world, ann)->counts[0], 4);
    // No currency is declared: named goods give nothing and cannot be received.
    EXPECT_EQ(give_item(w.world, ann, "currency:gems", 4), 0);
    EXPECT_FALSE(can_receive_item(w.world, ann, "currency:gems"));

    // A bar without an empty slot takes more of an item only below 999.
    InventoryState full;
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
    EXPECT_EQ(give_item(w.world, ann, "coin", 3), 3);
    EXPECT_EQ(read_inventory(w.world, ann)->items[0], "coin");
    EXPECT_EQ(wallet_balance(w.world, ann), std::nullopt);
}

const std::string wood_and_gems = R"(
[[currencies]]
id = "wood"
start = 3
max = 10

[[currencies]]
id = "gems"
name = "Shiny gems"
)";

ValueList resources(std::vector<std::string> ids, std::vector<std::int64_t> amounts) {
    ValueList i, a;
    for (auto& id : ids) i.push_back(Value::string(id));
    for (auto n : amounts) a.push_back(Value::integer(n));
    return {Value::list(std::move(i)), Value::list(std::move(a))};
}

// Joined players hold every declared currency at its start; `addNamed` stops at the bounds and
// announces only moves; `spendNamed` is all or nothing.
TEST(Currency, NamedCurrenciesStartBoundAndAnnounce) {
    EconomyWorld w(currency_blocks() + wood_and_gems);
    const ScriptId ann = w.join();
    EXPECT_EQ(w.values(ann, "Resources"), resources({"wood", "gems"}, {3, 0}));
    const Value p = Value::entity(ann);
    auto add = [&](std::int64_t n) {
        return int_result(
            w.call("currency", "addNamed", {p, Value::integer(n), Value::string("wood")}));
    };
    auto spend = [&](std::int64_t n) {
        return bool_result(
            w.call("currency", "spendNamed", {p, Value::integer(n), Value::string("wood")}));
    };
    w.world.events.clear();
    EXPECT_EQ(add(5), 8);
    EXPECT_EQ(add(5), 10);
    EXPECT_EQ(add(5), 10);
    const auto events = w.events("currency");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(w.event("currency", "ResourceChanged").matches(events[1]));
    EXPECT_EQ(events[1].payload,
              (ValueList{p, Value::string("wood"), Value::integer(8), Value::integer(10)}));
    w.world.events.clear();
    EXPECT_TRUE(spend(0));
    EXPECT_FALSE(spend(11));
    EXPECT_TRUE(w.events("currency").empty());
    EXPECT_TRUE(spend(4));
    EXPECT_EQ(int_result(w.call("currency", "named", {p, Value::string("wood")})), 6);
    EXPECT_EQ(add(-100), 0);
    EXPECT_EQ(find_currency(w.world, "gems")->name, "Shiny gems");
    EXPECT_EQ(find_currency(w.world, "wood")->name, "Wood");
}

// Stored amounts that are missing, stale, mistyped or above a lowered max read sensibly, and
// the next write stores every declared currency in row order.
TEST(Currency, StoredAmountsAreReadTolerantlyAndRewrittenWhole) {
    EconomyWorld w(currency_blocks() + wood_and_gems);
    const ScriptId ann = w.join();
    ValueList stored{
        Value::list({Value::string("old"), Value::string("wood"), Value::string("gems")}),
        Value::list({Value::integer(7), Value::integer(50)})};
    ASSERT_TRUE(
        world::apply_world_op(w.world, world::op::SetComponent{ann, w.kind("Resources"), stored}));
    EXPECT_EQ(named_balance(w.world, ann, "wood"), 10);  // above max 10
    EXPECT_EQ(named_balance(w.world, ann, "gems"), 0);   // no amount stored: its start
    EXPECT_EQ(named_balance(w.world, ann, "old"), std::nullopt);
    EXPECT_EQ(set_named_balance(w.world, ann, "gems", 4), 4);
    EXPECT_EQ(w.values(ann, "Resources"), resources({"wood", "gems"}, {10, 4}));
    EXPECT_EQ(set_named_balance(w.world, ann, "old", 4), 0);
    EXPECT_EQ(set_named_balance(w.world, 9999, "gems", 4), 0);
}

TEST(Currency, NamedCallErrors) {
    struct Case {
        std::string blocks;
        std::string id;
        std::string error;
    };
    const std::vector<Case> cases = {
        {currency_blocks() + wood_and_gems, "iron",
         "no currency \"iron\": the game declares wood, gems"},
        {currency_blocks(), "iron", "no currency \"iron\": the game declares no [[currencies]]"},
    };
    for (const Case& c : cases) {
        EconomyWorld w(c.blocks);
        const ScriptId ann = w.join();
        EXPECT_EQ(error_of(w.call("currency", "named", {Value::entity(ann), Value::string(c.id)})),
                  c.error);
        EXPECT_EQ(error_of(w.call("currency", "addNamed",
                                  {Value::entity(ann), Value::integer(1), Value::string(c.id)})),
                  c.error);
    }
    EconomyWorld w(currency_blocks() + wood_and_gems);
    const ScriptId ann = w.join();
    EXPECT_EQ(
        error_of(w.call("currency", "named", {Value::entity(std::nullopt), Value::string("wood")})),
        "argument 0: expected a player entity");
    ASSERT_TRUE(
        world::apply_world_op(w.world, world::op::RemoveComponent{ann, w.kind("Resources")}));
    EXPECT_EQ(error_of(w.call("currency", "named", {Value::entity(ann), Value::string("wood")})),
              "the player has no Resources yet");
}

// A made settings struct is the block's settings as declared: every member initialiser is its
// field's default, so code that starts from `CurrencySettings{}` reads what a game that sets
// nothing gets.
TEST(MadeSettings, Currency) {
    EXPECT_EQ(CurrencySettings{}, currency_settings_table().defaults());
}

}  // namespace
}  // namespace morva::blocks
