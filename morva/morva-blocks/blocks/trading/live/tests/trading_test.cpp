// The trading block's state: open trades read from and written to `Trade` (lines that do not
// read are skipped, an absent `since` is none), the two sides of a trade, pet ids in offer
// texts, the accounts of admitted players, the trade log queue with its limit, requeues and
// the count of records it pushed out, and tradability with the credit goods' bookkeeping; the
// calls and the texts of the trade window, bag, gift picker and player list; pets changing
// hands; swaps that can't finish; and random streams that must conserve everything.
#include <gtest/gtest.h>

#include <random>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/currency/live/named_currencies.h"
#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/loot/reads/loot_reads.h"
#include "morva/morva-blocks/blocks/pets/live/persist.h"
#include "morva/morva-blocks/blocks/pets/live/trades.h"
#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/blocks/shop/live/shop_purchase.h"
#include "morva/morva-blocks/blocks/trading/live/credit_goods.h"
#include "morva/morva-blocks/blocks/trading/live/eligibility.h"
#include "morva/morva-blocks/blocks/trading/live/trader_record.h"
#include "morva/morva-blocks/blocks/trading/live/trades/offer_lines.h"
#include "morva/morva-blocks/blocks/trading/live/trades/settlement.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_log.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_record.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_requests.h"
#include "morva/morva-blocks/blocks/trading/live/trading_state.h"
#include "morva/morva-blocks/blocks/trading/live/trading_system.h"
#include "morva/morva-blocks/blocks/trading/live/window/bag_entries.h"
#include "morva/morva-blocks/blocks/trading/live/window/reason_words.h"
#include "morva/morva-blocks/blocks/trading/live/window/window_texts.h"
#include "morva/morva-blocks/blocks/trading/reads/trading_context.h"
#include "morva/morva-blocks/blocks/trading/trading_records.h"
#include "morva/morva-blocks/blocks/trading/trading_settings.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/live/tests/starter_settings.h"
#include "morva/morva-blocks/live/tests/trading_drive.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/tests/event_texts.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;

// The hand-written reader the settings table replaced, kept to check that both read alike.
TradingSettings former_trading_settings(std::span<const Value> settings) {
    // The settings come as a list read by position, so each index below is tied to the order in
    // which the block declares its settings. An index moved here alone would compare two different
    // settings with each other.
    TradingSettings out;
    out.trade = bool_of(item_at(settings, 0), true);
    out.gift = bool_of(item_at(settings, 1), true);
    out.tradable = list_texts(item_at(settings, 2));
    out.locked = list_texts(item_at(settings, 3));
    // The fallback holds only while the fifth value is not text. An empty text still replaces it,
    // and that matters: a game with an empty currency name is one whose coins do not trade, as the
    // bag test further down relies on.
    out.currency = "coins";
    if (const Value* currency = item_at(settings, 4); currency && currency->as_str()) {
        out.currency = *currency->as_str();
    }
    out.pets = bool_of(item_at(settings, 5), false);
    out.range = number_of(item_at(settings, 6)).value_or(0);
    out.min_minutes = 10;
    // Only an integer replaces the 10. A setting of -5 becomes 0, while a large one passes as it
    // is, since nothing here bounds it from above.
    if (const Value* minutes = item_at(settings, 7); minutes && minutes->as_int()) {
        out.min_minutes = std::max<std::int64_t>(*minutes->as_int(), 0);
    }
    out.gift_friends_only = bool_of(item_at(settings, 8), true);
    out.max_offer = 8;
    // An integer is pulled into 1 to 16, so 0 becomes 1 and 40 becomes 16; a value that is not an
    // integer leaves the 8.
    if (const Value* most = item_at(settings, 9); most && most->as_int()) {
        out.max_offer = std::clamp<std::int64_t>(*most->as_int(), 1, 16);
    }
    out.confirm_seconds = 3;
    // The bounds are in seconds and inclusive: 1 becomes 2, 20 becomes 10, and a value that is no
    // number leaves the 3.
    if (auto confirm = number_of(item_at(settings, 10))) {
        out.confirm_seconds = std::clamp(*confirm, 2.0, 10.0);
    }
    out.ui = bool_of(item_at(settings, 11), true);
    return out;
}

// The table holds the range and the played minutes to their declared ranges (the former reader
// held the range not at all and the minutes only from below) and reads an integer where a
// number is declared as the default, as every table does (a resolved setting holds a number
// there).
TEST(TradingSettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    // The list must hold something before the comparison starts, since an empty one would let the
    // readers agree without having read a single starter setting.
    const auto starters = testing::starter_settings("trading");
    ASSERT_FALSE(starters.empty());
    // The three names are the settings on which the two readers differ by design, for the reasons
    // given above the test. A setting added to this list is no longer held to the old reading.
    testing::expect_readers_agree(trading_settings_table(), former_trading_settings,
                                  {"range", "min_minutes", "confirm_seconds"}, starters);
}

// The base manifest of nearly every world here. It ends in a newline because the tests append
// further tables straight after it. There is no currency block in it, so in a world built from it
// alone the name coin is an ordinary item id.
const std::string trading_blocks =
    "[blocks.inventory]\nversion = \"1\"\n[blocks.trading]\nversion = \"1\"\n";

// A stored trade keeps its offer as parallel lists in which one index across kinds, ids, counts
// and ticks makes one line. Reading turns the lists into lines and leaves out an index that does
// not hold up; writing goes the other way, and the test runs the round trip for both players.
TEST(Trading, TradeRecordsReadOnlyTheLinesThatRead) {
    EconomyWorld w(trading_blocks);
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({3, 0.91f, 0}, "bob");
    TradeRecord held;
    held.with = bob;
    // The lists differ in length: five kinds and ids, four counts, one tick. Index 0 is complete
    // and reads as three wood changed at tick 7. Index 3, the coins, has no tick and reads as tick
    // 0, so a short tick list costs a line nothing, while a short count list drops it.
    held.kinds = {"item", "gem", "item", "coins", "pet"};
    held.ids = {"wood", "x", "stone", "", "12"};
    held.counts = {3, 1, 0, 5};
    held.ticks = {7};
    held.ready = true;
    held.version = 4;
    ASSERT_TRUE(world::set_record(w.world, ann, w.kind("Trade"), held));
    const auto read = read_trade(w.world, ann);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->partner, bob);
    // "gem" is no kind, stone's count is 0, the pet line has no count: wood and the coins stay.
    EXPECT_EQ(read->lines,
              (std::vector<OfferedEntry>{{"wood", 3, 7, "item"}, {"", 5, 0, "coins"}}));
    EXPECT_TRUE(read->ready);
    EXPECT_FALSE(read->confirmed);
    EXPECT_EQ(read->version, 4);
    EXPECT_EQ(read->since, std::nullopt);
    EXPECT_FALSE(trade_pair(w.world, ann));  // bob has no trade with ann yet

    // A fresh trade: version 1, no lines, not ready, no `since`; written whole and read back.
    OpenTrade fresh{ann, {}, false, false, 1, std::nullopt};
    // Until this write only ann's side names a partner. A pair needs both sides naming each other,
    // so the same query that failed just before succeeds once both records are written.
    ASSERT_TRUE(write_trade(w.world, bob, fresh));
    EXPECT_EQ(read_trade(w.world, bob), fresh);
    // An absent since is held in the record as -1, because the stored field is a plain integer.
    // Reading maps it back to none, which the comparison with the fresh trade just above depends
    // on.
    EXPECT_EQ(read_record<TradeRecord>(w.values(bob, "Trade")).since, -1);
    // The copy carries the lines as they were read, so writing it also replaces the uneven lists
    // with the two lines that survived. With since at 90 the round trip now covers a set value as
    // well as an absent one.
    OpenTrade ready = *read;
    ready.since = 90;
    ASSERT_TRUE(write_trade(w.world, ann, ready));
    EXPECT_EQ(read_trade(w.world, ann), ready);
    const auto pair = trade_pair(w.world, ann);
    ASSERT_TRUE(pair);
    // The second half of the pair is the partner's side, here the fresh trade written for bob,
    // whichever player the pair was asked for.
    EXPECT_EQ(pair->second, fresh);

    // A trade without a partner counts as none.
    ASSERT_TRUE(world::set_record(w.world, bob, w.kind("Trade"), TradeRecord{}));
    EXPECT_FALSE(read_trade(w.world, bob));
    EXPECT_FALSE(trade_pair(w.world, ann));
}

TEST(Trading, WithoutTheBlockNothingReadsOrWrites) {
    EconomyWorld w("[blocks.inventory]\nversion = \"1\"\n");
    const ScriptId ann = w.join();
    // Without the trading block there is no Trade to hold the record. The write answers false and
    // the reads answer none, so a caller needs no check of its own for the block before asking.
    EXPECT_FALSE(write_trade(w.world, ann, OpenTrade{ann, {}, false, false, 1, std::nullopt}));
    EXPECT_FALSE(read_trade(w.world, ann));
    EXPECT_FALSE(pets_in_trades(w.world));
}

TEST(Trading, PetIdsInOfferTexts) {
    // Ids are positive, so 0 and -3 are refused although they are numbers. The twenty nines do not
    // fit a signed 64-bit integer and give none, not a wrapped or capped id. One leading plus is
    // accepted, which means 12 and +12 are two texts for the same pet; code that compares offered
    // pets has to compare the parsed ids, not the texts.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"12", 12},           {"+12", 12},
        {"0", std::nullopt},  {"-3", std::nullopt},
        {"", std::nullopt},   {"12a", std::nullopt},
        {" 1", std::nullopt}, {"99999999999999999999", std::nullopt},
        {"+-1", std::nullopt}};
    for (const auto& [text, id] : cases) EXPECT_EQ(parse_pet_id(text), id) << text;
}

TEST(Trading, AdmittedAccountsAndTheirFriends) {
    EconomyWorld w(trading_blocks);
    const ScriptId ann = w.join();
    // The condition passes both when the world has no trading state yet and when it has one that
    // is not marked as hosted.
    EXPECT_FALSE(trading_state(w.world) && trading_state(w.world)->hosted);
    const std::int64_t friends[] = {9, 3, 9};
    note_player_account(w.world, ann, 7, friends);
    note_player_account(w.world, ann, 8, {});  // a second admission replaces the first
    // Player 77 never joined this world: accounts are kept by player id and noting one asks
    // nothing of the player. No account number makes 77 a guest, yet the friends are stored all
    // the same, sorted and without the doubled 9.
    note_player_account(w.world, 77, std::nullopt, friends);
    const TradingState* state = trading_state(w.world);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->accounts.at(ann), (AccountInfo{8, {}}));
    EXPECT_EQ(state->accounts.at(77), (AccountInfo{std::nullopt, {3, 9}}));
    // Admissions never make the world hosted, whatever their order: a guest still trades.
    EXPECT_FALSE(state->hosted);
    const ScriptId guest = w.join({2, 0.91f, 0}, "guest");
    note_player_account(w.world, guest, std::nullopt, {});
    // Only the reason guest is ruled out here. The player has just joined and the default minutes
    // to play are in force, so a refusal for another reason is still open and would be no fault of
    // the account.
    EXPECT_NE(trade_refusal(w.world, guest, false), std::optional<std::string_view>("guest"));
    EXPECT_TRUE(trade_friends(w.world, ann, guest));
    // The hosted server marks its world: from then on a guest can't trade and needs friends.
    mark_trading_hosted(w.world);
    EXPECT_TRUE(trading_state(w.world)->hosted);
    EXPECT_EQ(trade_refusal(w.world, guest, false), std::optional<std::string_view>("guest"));
    EXPECT_FALSE(trade_friends(w.world, ann, guest));
}

// A gift record whose first player id doubles as its place in the queue, so the tests can tell
// from it which records were kept. The tick is left at 0 because queueing stamps the world's tick
// on the record, which is why tick 12 is expected below.
PendingTrade record(std::uint32_t a) {
    return {{{"wood", 3, TradeGoodKind::Item}}, {}, a, a + 1, 0, TradeKind::Gift};
}

TEST(Trading, TheTradeLogQueueKeepsTheNewest4096) {
    EconomyWorld w(trading_blocks);
    EXPECT_TRUE(take_trade_requests(w.world, 5).empty());
    w.world.tick = 12;
    // Of 4100 queued records the newest 4096 stay, so records 0 to 3 are pushed out and number 4
    // leads the queue. Reading the count of lost records also clears it, so a second read gives 0
    // and one loss is not counted twice.
    for (std::uint32_t i = 0; i < 4100; ++i) queue_trade_log(w.world, record(i));
    EXPECT_EQ(take_dropped_trade_records(w.world), 4u);
    EXPECT_EQ(take_dropped_trade_records(w.world), 0u);
    auto batch = take_trade_requests(w.world, 256);
    ASSERT_EQ(batch.size(), 256u);
    EXPECT_EQ(batch.front().a, 4u);
    EXPECT_EQ(batch.front().tick, 12u);
    // A failed batch goes back ahead of what was queued meanwhile.
    for (std::uint32_t i = 0; i < 10; ++i) queue_trade_log(w.world, record(10000 + i));
    // Taking 256 left 3840, the ten new ones made 3850, and the returned batch brings 4106. The
    // batch goes to the front, so the ten over the limit are its own oldest, 4 to 13. That leaves
    // 14 at the head and 10009 at the tail.
    requeue_trade_requests(w.world, batch);
    EXPECT_EQ(take_dropped_trade_records(w.world), 10u);  // 4096 + 10 held: the oldest 10 go
    // No number means the whole queue, while a number is only an upper bound: asking for 256 when
    // ten are queued, as at the end of the test, gives ten.
    auto all = take_trade_requests(w.world, std::nullopt);
    ASSERT_EQ(all.size(), 4096u);
    EXPECT_EQ(all.front().a, 14u);
    EXPECT_EQ(all.back().a, 10009u);
    EXPECT_TRUE(take_trade_requests(w.world, std::nullopt).empty());
    for (std::uint32_t i = 0; i < 10; ++i) queue_trade_log(w.world, record(i));
    EXPECT_EQ(take_trade_requests(w.world, 256).size(), 10u);
}

// A game with things sold for credits. The commerce lists go together by index: gem_pack grants
// the item gem, gold_pack the currency gold. Of the three currencies only shells may trade. The
// trading settings table is already in here, so a world built on this text can't append one of its
// own, as TOML does not allow a table twice.
const std::string credit_game = R"(
[blocks.currency]
version = "1"
[blocks.shop]
version = "1"
[blocks.save]
version = "1"
[blocks.commerce]
version = "1"
[blocks.commerce.settings]
products = ["gem_pack", "gold_pack"]
prices = [10, 20]
grants = ["gem", ""]
grants_currency = ["", "gold"]
[blocks.trading.settings]
locked = ["rock"]

[[currencies]]
id = "gold"

[[currencies]]
id = "wood_chips"

[[currencies]]
id = "shells"
tradeable = true
)";

TEST(Trading, OfferNamesAndWhatIsEverTradable) {
    EconomyWorld w(trading_blocks + credit_game);
    using K = TradeGoodKind;
    // The prefix alone settles the kind, so "pet:" is a pet with an empty id and it is left to
    // later steps to refuse it. A name without a known prefix is an item, even the empty one, and
    // coin stands for the coins only in a game that has them.
    const std::vector<std::tuple<std::string, K, std::string>> names = {
        {"pet:12", K::Pet, "12"}, {"pet:", K::Pet, ""}, {"currency:gold", K::Currency, "gold"},
        {"coin", K::Coins, ""},   {"", K::Item, ""},    {"wood", K::Item, "wood"}};
    for (const auto& [name, kind, id] : names) {
        EXPECT_EQ(parse_offer_name(w.world, name), (std::pair{kind, id})) << name;
    }
    EconomyWorld plain(trading_blocks);
    // Without the currency block the word coin has no special meaning. It reads as an item, and
    // further down the same world lets an item of that name trade.
    EXPECT_EQ(parse_offer_name(plain.world, "coin"), (std::pair{K::Item, std::string("coin")}));
    EXPECT_FALSE(coins_tradable(plain.world));
    EXPECT_TRUE(coins_tradable(w.world));

    // Both a product and what it grants are refused as credit goods: gem_pack and gem. The other
    // refusals are about the id itself: rock is locked, coin is taken by the coins of this game,
    // and an id with a capital letter, an empty one or one of 33 letters is not accepted.
    const std::vector<std::pair<std::string, std::optional<std::string_view>>> items = {
        {"wood", std::nullopt}, {"gem", "credit"},
        {"gem_pack", "credit"}, {"rock", "untradable"},
        {"coin", "untradable"}, {"Wood", "untradable"},
        {"", "untradable"},     {std::string(33, 'a'), "untradable"}};
    for (const auto& [id, reason] : items) EXPECT_EQ(item_refusal(w.world, id), reason) << id;
    EXPECT_EQ(item_refusal(plain.world, "coin"), std::nullopt);
    // Gold is not marked tradeable either, so two reasons apply and the credit one is given first.
    // A declared currency without the mark and an undeclared one share the same answer,
    // untradable.
    EXPECT_EQ(currency_refusal(w.world, "gold"), "credit");  // a product grants it
    EXPECT_EQ(currency_refusal(w.world, "wood_chips"), "untradable");
    EXPECT_EQ(currency_refusal(w.world, "shells"), std::nullopt);
    EXPECT_EQ(currency_refusal(w.world, "pearls"), "untradable");
    // Wood stands in both lists, and locked wins. Once tradable names anything, it is also the
    // full list of what may trade, so an item it does not name is refused without being locked.
    EconomyWorld both(trading_blocks +
                      "[blocks.trading.settings]\ntradable = [\"wood\"]\nlocked = [\"wood\"]\n");
    EXPECT_EQ(item_refusal(both.world, "wood"), "untradable");
    EXPECT_EQ(item_refusal(both.world, "stone"), "untradable");  // not in `tradable`
    // A declared currency without a name of its own gets one made from its id: underscores become
    // spaces and the first letter a capital. An undeclared one keeps its bare id, so the window
    // still has something to show.
    EXPECT_EQ(currency_entry(w.world, "wood_chips"),
              (CurrencyEntry{"currency:wood_chips", "Wood chips", "coin"}));
    EXPECT_EQ(currency_entry(w.world, "pearls"),
              (CurrencyEntry{"currency:pearls", "pearls", "coin"}));
}

// Credit copies and bought coins are never offered; the credit count of an item is capped by
// what the player still holds; a purchase that grants bought coins makes every coin count as
// bought for the rest of the tick.
TEST(Trading, CreditGoodsStayWithTheirBuyer) {
    EconomyWorld w(trading_blocks + credit_game);
    const ScriptId ann = w.join();
    InventoryState bar = empty_bar(5);
    bar.items[0] = "wood";
    bar.counts[0] = 5;
    ASSERT_TRUE(write_inventory(w.world, ann, bar));
    // Three of the five wood now count as bought, which leaves two that may be offered. The bar
    // itself does not show which copies these are; the number is kept beside it.
    add_credit_goods(w.world, ann, "wood", 3);
    using K = TradeGoodKind;
    struct Case {
        K kind;
        std::string id;
        std::int64_t count;
        std::optional<std::string_view> reason;
    };
    auto check = [&](const std::vector<Case>& cases, const char* when) {
        for (const Case& c : cases) {
            EXPECT_EQ(line_refusal(w.world, ann, c.kind, c.id, c.count), c.reason)
                << when << " " << c.id << " " << c.count;
        }
    };
    set_wallet_balance(w.world, ann, 100);
    // Under the name coin the amount goes to the credit coins of the Trader record and not into
    // the map of credit items.
    add_credit_goods(w.world, ann, "coin", 30);
    EXPECT_EQ(trader_of(w.world, ann).credit_coins, 30);
    // Free is what is held less what was bought. For wood 5 - 3 = 2, so 2 pass and 3 are refused
    // as credit; for coins 100 - 30 = 70, so 71 is refused. Asking for more than is held, 6 wood
    // or 101 coins, is missing instead, so that check comes first. A currency that may not trade
    // is refused even at 0.
    check({{K::Item, "wood", 2, std::nullopt},
           {K::Item, "wood", 3, "credit"},
           {K::Item, "wood", 6, "missing"},
           {K::Item, "stone", 1, "missing"},
           {K::Coins, "", 70, std::nullopt},
           {K::Coins, "", 71, "credit_coins"},
           {K::Coins, "", 101, "missing"},
           {K::Currency, "shells", 0, std::nullopt},
           {K::Currency, "shells", 1, "missing"},
           {K::Currency, "wood_chips", 0, "untradable"},
           {K::Pet, "12", 1, "untradable"}},
          "held");
    // A price counts as paid with credit as soon as the free coins do not cover it whole: 70 are
    // free, so a price of 71 uses at least one bought coin. A price of 0 uses none.
    EXPECT_FALSE(pays_with_credit(w.world, ann, 70));
    EXPECT_TRUE(pays_with_credit(w.world, ann, 71));
    EXPECT_FALSE(pays_with_credit(w.world, ann, 0));
    // Using four of the five leaves one, and that one is a credit copy.
    bar.counts[0] = 1;
    ASSERT_TRUE(write_inventory(w.world, ann, bar));
    EXPECT_EQ(credit_item_count(w.world, ann, "wood"), 1);
    check({{K::Item, "wood", 1, "credit"}}, "used");
    // The mark a purchase would leave is set by hand. From here even one coin is refused although
    // 70 were free a moment ago, while 101 still answers missing, because holding too few is
    // judged before where the coins came from.
    trading_state_mut(w.world).granted_coins.insert(ann);
    check({{K::Coins, "", 1, "credit_coins"}, {K::Coins, "", 101, "missing"}}, "granted");
    EXPECT_TRUE(pays_with_credit(w.world, ann, 1));
}

// The shop marks what bought coins paid for; the credits reach the save only once the player's
// saved credits were read back.
TEST(Trading, BoughtCoinsBuyCreditItemsAndTheSaveKeepsThem) {
    EconomyWorld w(trading_blocks + credit_game);
    const ScriptId ann = w.join();
    // A save has to be loaded for the player before any key can be kept for them, so this comes
    // before the credits that the test later looks for among the keys.
    ASSERT_TRUE(load_as_new_player(w.world, ann));
    set_wallet_balance(w.world, ann, 10);
    add_credit_goods(w.world, ann, "coin", 8);
    EXPECT_FALSE(player_key(w.world, ann, "trade.credit_items"));  // not read back yet
    // Done by hand here in place of the step that reads the saved credits back. Only with this
    // mark do later changes reach the keys; the eight coins added before it left no trace there.
    trading_state_mut(w.world).restored.insert(ann);
    // The stall sells two axes for 5. The wallet holds 10 coins of which 8 were bought, so only 2
    // are free and the price needs bought ones. Both axes then count as credit goods, not a share
    // of them.
    const ScriptId stall =
        w.part({0, 1.5f, -2}, {1, 1, 1},
               {{"Shop",
                 {Value::string("axe"), Value::integer(5), Value::integer(2), Value::string("")}}});
    ASSERT_TRUE(shop_buy(w.world, ann, stall));  // 2 free coins do not cover 5
    EXPECT_EQ(credit_item_count(w.world, ann, "axe"), 2);
    EXPECT_EQ(player_key(w.world, ann, "trade.credit_items"),
              Value::list({Value::string("axe"), Value::integer(2)}));
    // The lists are saved together: the pets key appears with an empty list although the purchase
    // touched no pet.
    EXPECT_EQ(player_key(w.world, ann, "trade.credit_pets"), Value::list({}));
    // Of 100 coins at most 8 are bought ones, so at least 92 are free and cover the price of 5.
    // Free coins are taken to pay first, which is why the second pair of axes adds nothing to the
    // count.
    set_wallet_balance(w.world, ann, 100);
    ASSERT_TRUE(shop_buy(w.world, ann, stall));  // free coins pay: nothing more is marked
    EXPECT_EQ(credit_item_count(w.world, ann, "axe"), 2);
}

// Ticks of the real world step: a request whose target leaves ends "left" with the target as
// by, one that reaches its end "expired"; a trade ends "far" past `range` and "left" when the
// partner's side is gone.
TEST(Trading, TheSystemEndsRequestsAndTrades) {
    EconomyWorld w(trading_blocks + "[blocks.trading.settings]\nrange = 5\n");
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({3, 0.91f, 0}, "bob");
    const ScriptId cy = w.join({-3, 0.91f, 0}, "cy");
    // Picks the cancellations out of a step's events by the block's own event identity and keeps
    // their payloads. The payload is moved out, so the list of events is taken by value and is of
    // no use afterwards.
    auto cancelled = [&](std::vector<BlockEvent> events) {
        std::vector<ValueList> out;
        for (BlockEvent& e : events) {
            if (trading_context(w.world)->cancelled.matches(e)) out.push_back(std::move(e.payload));
        }
        return out;
    };
    // The payload order is who ended it, the other player, then the reason. Both ids are entities
    // of the same type, so a swapped pair would still build and only the comparison would show it.
    auto cancel = [](ScriptId by, ScriptId other, const char* reason) {
        return ValueList{Value::entity(by), Value::entity(other), Value::string(reason)};
    };
    const auto request = w.kind("TradeRequest");
    // The request is written straight into the component, with its target and the tick at which it
    // ends. That tick lies one ahead, so the first step leaves the request standing and the second
    // one ends it.
    ASSERT_TRUE(world::apply_world_op(
        w.world, world::op::SetComponent{
                     ann, request, {Value::entity(cy), Value::integer(w.world.tick + 1)}}));
    EXPECT_TRUE(cancelled(w.step()).empty());
    EXPECT_EQ(cancelled(w.step()), std::vector<ValueList>{cancel(cy, ann, "expired")});
    EXPECT_TRUE(w.values(ann, "TradeRequest").empty());

    ASSERT_TRUE(write_trade(w.world, ann, {bob, {}, false, false, 1, std::nullopt}));
    ASSERT_TRUE(write_trade(w.world, bob, {ann, {}, false, false, 1, std::nullopt}));
    EXPECT_TRUE(cancelled(w.step()).empty());  // 3 m apart
    // Ann stands at x 0, so this takes the pair from 3 m to 5.2 m, just past the range of 5. The
    // pair gives a single event even though both players held a trade, and both components are
    // gone after it.
    world::teleport_player(w.world, bob, {5.2f, 0.91f, 0});
    EXPECT_EQ(cancelled(w.step()), std::vector<ValueList>{cancel(bob, ann, "far")});
    EXPECT_TRUE(w.values(ann, "Trade").empty());
    EXPECT_TRUE(w.values(bob, "Trade").empty());

    // A side whose partner's trade is with someone else ends "left".
    ASSERT_TRUE(write_trade(w.world, ann, {cy, {}, false, false, 1, std::nullopt}));
    EXPECT_EQ(cancelled(w.step()), std::vector<ValueList>{cancel(cy, ann, "left")});
    EXPECT_FALSE(cancel_trade(w.world, ann, ann, "cancelled"));
}

// Minutes and credits counted before the save loads are added to the saved ones once it has;
// malformed saved entries are skipped; leaving drops the player's entries.
TEST(Trading, SavedTradingKeysAreReadBackOnce) {
    EconomyWorld w(trading_blocks +
                   "[blocks.currency]\nversion = \"1\"\n[blocks.save]\nversion = \"1\"\n");
    const ScriptId ann = w.join();
    w.step();
    // The block gives the player a Trader on its own in the first step, with no minutes and no
    // bought coins; nothing in the test set one.
    EXPECT_EQ(w.values(ann, "Trader"), (ValueList{Value::integer(0), Value::integer(0)}));
    // Two minutes and one bought coin counted before the save arrives. They must not be lost when
    // it does, so the saved numbers are added to them and do not replace them: 2 + 7 = 9 minutes.
    ASSERT_TRUE(set_trader(w.world, ann, {2, 1}));
    PlayerSave save;
    // Saved values may be damaged and are read entry by entry. The 4.9 loses its fraction, so the
    // coins come to 1 + 4 = 5. Items are stored flat as name, count, name, count; stone has no
    // count after it and is skipped while wood stays. Among the pets the text x is skipped in the
    // same way.
    save.keys = {{"trade.credit_coins", Value::number(4.9)},
                 {"trade.credit_items",
                  Value::list({Value::string("wood"), Value::integer(3), Value::string("stone")})},
                 {"trade.credit_pets", Value::list({Value::integer(12), Value::string("x")})},
                 {"trade.minutes", Value::integer(7)}};
    ASSERT_TRUE(apply_player_save(w.world, ann, save, std::nullopt, 0));
    w.step();
    EXPECT_EQ(trader_of(w.world, ann), (TraderRecord{9, 5}));
    const TradingState* state = trading_state(w.world);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->restored.contains(ann));
    EXPECT_EQ(state->credit_items.at(ann).at("wood"), 3);
    EXPECT_FALSE(state->credit_items.at(ann).contains("stone"));
    // A minute later the minute is counted and both keys saved.
    for (int i = 0; i < 30 * 60; ++i) w.step();
    EXPECT_EQ(trader_of(w.world, ann).minutes, 10);
    EXPECT_EQ(player_key(w.world, ann, "trade.minutes"), Value::integer(10));
    EXPECT_EQ(player_key(w.world, ann, "trade.credit_coins"), Value::integer(5));
    // Spending below the bought coins lowers them; the bag losing credit copies caps them.
    set_wallet_balance(w.world, ann, 3);
    InventoryState bar = empty_bar(5);
    bar.items[0] = "wood";
    bar.counts[0] = 2;
    ASSERT_TRUE(write_inventory(w.world, ann, bar));
    // The bag's change is announced by hand so that the next step looks at the credit copies
    // again. Three were bought and two are held, so two remain, and the saved list follows.
    world::emit_block_event(w.world, "inventory", "Changed", {Value::entity(ann)});
    w.step();
    EXPECT_EQ(trader_of(w.world, ann).credit_coins, 3);
    EXPECT_EQ(trading_state(w.world)->credit_items.at(ann).at("wood"), 2);
    EXPECT_EQ(player_key(w.world, ann, "trade.credit_items"),
              Value::list({Value::string("wood"), Value::integer(2)}));
    // Leaving removes the player's entries from the shared state, including the mark that the save
    // was read back. The state is keyed by player id, so what stayed would otherwise outlive the
    // player.
    trading_player_left(w.world, ann);
    EXPECT_FALSE(trading_state(w.world)->restored.contains(ann));
    EXPECT_FALSE(trading_state(w.world)->credit_items.contains(ann));
}

// A minute's count and the coins' cap write a held `Trader` by its changed fields; what it
// holds after is what a whole write of the record leaves (held to the fields' range), and a
// player whose `Trader` is gone gets the record whole.
TEST(Trading, TheTraderTakesTheMinuteAndTheCoinsCapByField) {
    struct Case {
        const char* name;
        std::optional<TraderRecord> start;  // none: the component removed
        std::int64_t balance;
        TraderRecord after;
    };
    // The start is minutes, then bought coins. Each case passes one minute: 4 becomes 5, and 6
    // bought coins are cut to a balance of 3. At the limit the minute adds nothing and the count
    // does not wrap. With no record, counting starts from zero, so one minute and no coins are
    // left.
    const Case cases[] = {
        {"a minute counted", TraderRecord{4, 2}, 10, {5, 2}},
        {"the coins capped by the balance", TraderRecord{4, 6}, 3, {5, 3}},
        {"minutes at the top", TraderRecord{trade_count_limit, 1}, 10, {trade_count_limit, 1}},
        {"no Trader", std::nullopt, 10, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EconomyWorld w(trading_blocks + "[blocks.currency]\nversion = \"1\"\n");
        const ScriptId ann = w.join();
        // The first step lets the block create the Trader before the case overwrites or removes
        // it. Written before this step, the case's start would not be known to be the last word.
        w.step();
        set_wallet_balance(w.world, ann, 10);
        w.step();
        if (c.start) {
            ASSERT_TRUE(set_trader(w.world, ann, *c.start));
        } else {
            // The component kind is looked up through the block's context, so the removal hits the
            // very Trader that the block itself reads and writes.
            const auto kind = world::kind_of(w.world, &TradingContext::trader);
            ASSERT_TRUE(kind.has_value());
            ASSERT_TRUE(
                world::apply_world_op(w.world, world::op::RemoveComponent{ann, *kind}).has_value());
        }
        set_wallet_balance(w.world, ann, c.balance);
        // The clock jumps a whole minute at once, 30 ticks for each of 60 seconds, so that the
        // next steps find a minute due without 1800 of them being run.
        w.world.tick += 30 * 60;
        w.step();
        w.step();
        EXPECT_EQ(trader_of(w.world, ann), c.after);
        // The stored values are compared as well as the record read from them. A write of single
        // fields that left the list in another shape could still read back as the right record.
        EXPECT_EQ(w.values(ann, "Trader"), (ValueList{Value::integer(c.after.minutes),
                                                      Value::integer(c.after.credit_coins)}));
    }
}

TEST(Trading, TheTradeActionTakesTheFirstFreeKey) {
    struct Case {
        std::string settings;
        std::vector<char32_t> taken;
        std::optional<std::string> label;
        std::optional<char32_t> key;
    };
    // The action takes the first free key of a fixed row of letters: with t and y taken it lands
    // on u. With t, y, u and j all taken it is still added, only without a key. Turning trading
    // off leaves a Gift action; turning both off, or the window off, adds none.
    const std::vector<Case> cases = {
        {"", {}, "Trade", U't'},
        {"", {U't', U'y'}, "Trade", U'u'},
        {"", {U't', U'y', U'u', U'j'}, "Trade", std::nullopt},
        {"trade = false", {}, "Gift", U't'},
        {"trade = false\ngift = false", {}, std::nullopt, std::nullopt},
        {"ui = false", {}, std::nullopt, std::nullopt}};
    for (const Case& c : cases) {
        EconomyWorld w(trading_blocks + "[blocks.trading.settings]\n" + c.settings + "\n");
        std::vector<dravo::package::ActionDef> actions;
        for (char32_t key : c.taken) {
            // The taken keys sit on filler actions with names of their own, aa, ab and so on, so
            // that it is the key that gets in the way and not the name.
            actions.push_back(
                dravo::package::new_action(std::string("a") + char('a' + actions.size())));
            actions.back().key = key;
        }
        add_trade_action(w.world, actions);
        ASSERT_EQ(actions.size(), c.taken.size() + (c.label ? 1 : 0)) << c.settings;
        if (!c.label) continue;
        EXPECT_EQ(actions.back().label, *c.label);
        EXPECT_EQ(actions.back().key, c.key);
        EXPECT_EQ(actions.back().priority, 8);
        add_trade_action(w.world, actions);  // one is enough
        EXPECT_EQ(actions.size(), c.taken.size() + 1);
    }
}

// Every code has words; the subject reads its own, others read them with the subject's name;
// the fillers come from the settings and the subject's minutes.
TEST(Trading, ReasonWordsForEveryCode) {
    EconomyWorld w(trading_blocks +
                   "[blocks.trading.settings]\ncurrency = \"\u00dfilver\"\nmax_offer = 6\n");
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({3, 0.91f, 0}, "bob");
    // The number is written out so that a new code can't slip in unnoticed: whoever adds one
    // changes it here and has the loop below ask for its words.
    ASSERT_EQ(trade_reason_codes().size(), 34u);
    for (std::string_view code : trade_reason_codes()) {
        const auto own = reason_words(w.world, ann, code, ann);
        ASSERT_TRUE(own) << code;
        EXPECT_FALSE(own->empty()) << code;
        // The words are templates with fillers in braces, so a brace left in the text means that a
        // filler was not filled for this code.
        EXPECT_EQ(own->find('{'), std::string::npos) << code;
    }
    struct Case {
        ScriptId viewer;
        const char* code;
        std::int64_t minutes;
        std::string words;
    };
    // Ten minutes are asked by default. With 9 played one is left and the singular is used; with 8
    // two are left; with 12 the count stops at 0 instead of going to -2. Another viewer is told
    // only that ann can't trade yet, without her minutes.
    const std::vector<Case> cases = {
        {ann, "far", 0, "You're too far apart"},
        {bob, "far", 0, "ann is too far away"},
        {bob, "left", 0, "ann left"},
        {ann, "new", 9, "Play 1 more minute before trading"},
        {ann, "new", 8, "Play 2 more minutes before trading"},
        {ann, "new", 12, "Play 0 more minutes before trading"},
        {bob, "new", 9, "ann can't trade yet"},
        {ann, "credit_coins", 0, "SSilver bought with credits can't be traded"},
        {ann, "no_coins", 0, "SSilver can't be traded in this game"},
        {ann, "pet_coins", 0, "Pets can't be traded for \u00dfilver"},
        {ann, "too_many", 0, "You can offer 6 things at most"},
    };
    for (const Case& c : cases) {
        // Set anew for each case, since the words for the code new are worked out from the
        // subject's minutes at the moment of asking.
        ASSERT_TRUE(set_trader(w.world, ann, {c.minutes, 0}));
        EXPECT_EQ(reason_words(w.world, c.viewer, c.code, ann), c.words) << c.code;
    }
    EXPECT_EQ(reason_words(w.world, ann, "nope", ann), std::nullopt);
    EXPECT_EQ(capitalized_currency(""), "Coins");
    EXPECT_EQ(capitalized_currency("gems"), "Gems");
    EXPECT_EQ(capitalized_currency("\u00e9cus"), "\u00c9cus");

    const Value a = Value::entity(ann), b = Value::entity(bob), none = Value::entity(std::nullopt);
    // An error is turned into a text of its own, so it can't pass for the empty text that several
    // of these calls are expected to give.
    auto text = [&](const char* fn, ValueList args) {
        const auto answer = w.call("trading", fn, std::move(args));
        return answer && *answer ? std::string(*(*answer)->as_str()) : std::string("<error>");
    };
    // With no subject given the reason is taken to be about the viewer, so this reads as advice.
    // Codes are matched exactly: Busy with a capital is unknown and gives an empty text, not an
    // error. Only a first argument that is no player is an error.
    EXPECT_EQ(text("words", {a, Value::string("busy"), none}), "Finish your trade first");
    EXPECT_EQ(text("words", {a, Value::string("busy"), b}), "bob is busy trading");
    EXPECT_EQ(text("words", {a, Value::string("Busy"), b}), "");
    EXPECT_EQ(text("ended", {a, none, Value::string("cancelled")}), "");
    EXPECT_EQ(text("ended", {a, b, Value::string("cancelled")}), "bob cancelled the trade");
    EXPECT_EQ(text("ended", {a, a, Value::string("far")}), "You're too far apart");
    EXPECT_EQ(testing::error_of(w.call("trading", "words", {none, Value::string("busy"), a})),
              "argument 0: expected a player entity");
}

// The refusal order of one player, each step alone, and then the steps that come first.
TEST(Trading, TradeRefusalOrder) {
    // The save block is needed for the loading case, because without it a player's saves count as
    // having arrived from the start.
    const std::string game = trading_blocks +
                             "[blocks.save]\nversion = \"1\"\n"
                             "[blocks.places]\nversion = \"1\"\n";
    struct Case {
        const char* name;
        std::string settings;
        // The set-up gives back the player to ask about, as some cases ask about someone other
        // than the one who joined: an id that belongs to nobody, or a bot made on the spot.
        std::function<ScriptId(EconomyWorld&, ScriptId)> set_up;
        bool gifting;
        std::optional<std::string_view> reason;
    };
    auto same = [](EconomyWorld&, ScriptId p) { return p; };
    // Several cases carry a second reason, and the one expected shows which check comes first. Bot
    // and visitor win over trading being off, and spectating over guest. Guest and loading run
    // with the default ten minutes and a player who has none, so both come before new.
    const std::vector<Case> cases = {
        {"may", "min_minutes = 0", same, false, std::nullopt},
        {"left", "min_minutes = 0", [](EconomyWorld&, ScriptId) { return ScriptId{9999}; }, false,
         "left"},
        {"bot", "trade = false",
         [](EconomyWorld& w, ScriptId) { return world::join_bot(w.world, "bot")->second; }, false,
         "bot"},
        {"visitor", "trade = false",
         [](EconomyWorld& w, ScriptId p) {
             // The player is placed in a phase under the host's key, which makes them a visitor in
             // another player's place.
             const ScriptId host = w.join({6, 0.91f, 0}, "host");
             const auto key = world::player_entry(w.world, host)->first;
             world::set_phase(w.world, p, "main", key, 0);
             return p;
         },
         false, "visitor"},
        {"gift off", "gift = false\nmin_minutes = 0", same, true, "gift_off"},
        {"gift off, trading on", "gift = false\nmin_minutes = 0", same, false, std::nullopt},
        {"off", "trade = false", same, false, "off"},
        {"spectating before guest", "",
         [](EconomyWorld& w, ScriptId p) {
             EXPECT_TRUE(world::set_spectating(w.world, p, true));
             mark_trading_hosted(w.world);
             note_player_account(w.world, p, std::nullopt, {});
             return p;
         },
         false, "spectating"},
        {"guest", "",
         [](EconomyWorld& w, ScriptId p) {
             mark_trading_hosted(w.world);
             note_player_account(w.world, p, std::nullopt, {});
             return p;
         },
         false, "guest"},
        {"loading", "",
         [](EconomyWorld& w, ScriptId p) {
             set_save_pending(w.world, p, true);
             return p;
         },
         false, "loading"},
        {"new", "min_minutes = 10",
         [](EconomyWorld& w, ScriptId p) {
             EXPECT_TRUE(set_trader(w.world, p, {9, 0}));
             return p;
         },
         false, "new"},
        {"ten minutes played", "min_minutes = 10",
         [](EconomyWorld& w, ScriptId p) {
             // Ten is enough when ten are asked: the bound is inclusive, and the case with nine
             // minutes is the last that is refused.
             EXPECT_TRUE(set_trader(w.world, p, {10, 0}));
             return p;
         },
         false, std::nullopt},
        {"limit", "min_minutes = 0",
         [](EconomyWorld& w, ScriptId p) {
             // Twenty records reach the limit, which is counted as 20 or more. The function takes
             // a list of players, so a single one is passed as a span over the one id.
             for (int i = 0; i < 20; ++i) record_recent(w.world, std::span(&p, 1));
             return p;
         },
         false, "limit"},
    };
    for (const Case& c : cases) {
        EconomyWorld w(game + "[blocks.trading.settings]\n" + c.settings + "\n");
        const ScriptId p = c.set_up(w, w.join());
        EXPECT_EQ(trade_refusal(w.world, p, c.gifting), c.reason) << c.name;
    }
}

TEST(Trading, TheHourlyLimitCountsTheLastHourPerPerson) {
    EconomyWorld w(trading_blocks + "[blocks.trading.settings]\nmin_minutes = 0\n");
    const ScriptId ann = w.join();
    note_player_account(w.world, ann, 7, {});
    for (int i = 0; i < 19; ++i) record_recent(w.world, std::span(&ann, 1));
    EXPECT_FALSE(over_hourly_limit(w.world, ann));
    // The twentieth record is made ten ticks after the others, so that it can be told apart from
    // them when the hour runs out.
    w.world.tick += 10;
    record_recent(w.world, std::span(&ann, 1));
    EXPECT_TRUE(over_hourly_limit(w.world, ann));
    // An hour after the first 19 only the 20th counts; the count is kept under the account.
    w.world.tick += 30 * 3600 - 10;
    EXPECT_FALSE(over_hourly_limit(w.world, ann));
    EXPECT_EQ(trader_key(w.world, ann), (TraderKey{0, 7}));
    // The records are held under the account and stay when the player leaves, so leaving and
    // joining again does not clear the limit. All 20 are still there because asking about the
    // limit only counts and removes nothing. With the account forgotten, the key falls back to the
    // player id, marked by a leading 1.
    trading_player_left(w.world, ann);
    EXPECT_EQ(trading_state(w.world)->recent.at(TraderKey{0, 7}).size(), 20u);
    EXPECT_EQ(trader_key(w.world, ann), (TraderKey{1, ann}));
}

TEST(Trading, PairsFriendsAndRange) {
    EconomyWorld w(trading_blocks + "[blocks.trading.settings]\nmin_minutes = 0\nrange = 5\n");
    const ScriptId ann = w.join();
    // Bob stands at exactly 5 m with a range of 5 and may trade, so the bound is inclusive. Cy is
    // a little beyond it and is refused as far, with the refusal naming the other player and not
    // the one who asked.
    const ScriptId bob = w.join({5, 0.91f, 0}, "bob");
    const ScriptId cy = w.join({5.01f, 0.91f, 0.1f}, "cy");
    using R = std::optional<std::pair<std::string_view, ScriptId>>;
    EXPECT_EQ(pair_refusal(w.world, ann, ann, false), (R{{"self", ann}}));
    EXPECT_EQ(pair_refusal(w.world, ann, bob, true), R{});  // not hosted: everyone is a friend
    EXPECT_EQ(pair_refusal(w.world, ann, cy, false), (R{{"far", cy}}));
    EXPECT_EQ(pair_refusal(w.world, ann, 9999, false), (R{{"left", 9999}}));
    // From here friendship is looked up in accounts. Ann lists nobody and bob lists ann's account
    // 1, and that one entry makes them friends in both directions.
    mark_trading_hosted(w.world);
    note_player_account(w.world, ann, 1, {});
    const std::int64_t anns[] = {1};
    note_player_account(w.world, bob, 2, anns);
    note_player_account(w.world, cy, std::nullopt, {});
    EXPECT_TRUE(trade_friends(w.world, ann, bob));  // one direction is enough
    EXPECT_TRUE(trade_friends(w.world, bob, ann));
    EXPECT_FALSE(trade_friends(w.world, ann, cy));  // a guest is nobody's friend
    EXPECT_FALSE(trade_friends(w.world, cy, ann));
    EXPECT_FALSE(trade_friends(w.world, ann, 9999));
}

TEST(Trading, TheFacedPlayerIsTheNearestStraightAhead) {
    EconomyWorld w(trading_blocks);
    const ScriptId ann = w.join();
    // Four players who each fail or pass for a different reason. This one shares ann's spot, so
    // there is no direction to them. The next is 4.1 m ahead, past the reach of 4 m; the third is
    // at exactly 4 m and counts. The last is nearer, about 3.2 m, but off to the side.
    const ScriptId on_top = w.join({0, 0.91f, 0}, "top");
    const ScriptId far_ahead = w.join({0, 0.91f, -4.1f}, "far");
    const ScriptId ahead = w.join({0, 0.91f, -4}, "ahead");
    const ScriptId aside = w.join({3, 0.91f, -1}, "aside");
    // Without any input a player faces nobody, so ann is given an empty one, which looks along
    // negative z, where the two players ahead stand.
    world::set_player_input(w.world, world::player_entry(w.world, ann)->first,
                            world::ControlInput{});
    EXPECT_EQ(faced_player(w.world, ann), ahead);
    // Not exactly in line, 0.1 m aside at 2 m or about 3 degrees, and still counted as faced.
    // Being the nearer one, this player takes the place of the one at 4 m.
    const ScriptId near = w.join({0.1f, 0.91f, -2}, "near");
    EXPECT_EQ(faced_player(w.world, ann), near);
    (void)on_top;
    (void)far_ahead;
    (void)aside;
    EXPECT_EQ(faced_player(w.world, 9999), std::nullopt);
}

// Asking: the checks in order, a second ask inside 10 s refused `rate`, and a request sent back
// starting the trade at once.
TEST(Trading, RequestsAndTheirRefusals) {
    EconomyWorld w(trading_blocks + "[blocks.trading.settings]\nmin_minutes = 0\n");
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({2, 0.91f, 0}, "bob");
    const ScriptId cy = w.join({-2, 0.91f, 0}, "cy");
    // Collects the reasons of the refusals so far and then clears the whole list of events, so
    // that each use reports what happened since the one before.
    auto refused = [&] {
        std::vector<std::string> out;
        for (const BlockEvent& e : w.events("trading")) {
            if (trading_context(w.world)->refused.matches(e))
                out.push_back(read_record<TradeRefused>(e.payload).reason);
        }
        w.world.events.clear();
        return out;
    };
    // The refused ask does not start the ten second gap: the very next one, to bob, goes through
    // in the same tick.
    EXPECT_FALSE(request_trade(w.world, ann, ann));
    EXPECT_EQ(refused(), std::vector<std::string>{"self"});
    EXPECT_TRUE(request_trade(w.world, ann, bob));
    // The request holds its target and the tick at which it ends, 600 ticks or 20 seconds from
    // now.
    EXPECT_EQ(w.values(ann, "TradeRequest"),
              (ValueList{Value::entity(bob), Value::integer(w.world.tick + 600)}));
    EXPECT_TRUE(refused().empty());
    // The gap belongs to the player who asks, not to the pair: ann has not asked cy before and is
    // still held back, because she has just asked bob.
    EXPECT_FALSE(request_trade(w.world, ann, cy));
    EXPECT_EQ(refused(), std::vector<std::string>{"rate"});
    EXPECT_TRUE(request_trade(w.world, bob, ann));  // asked back: the trade starts
    EXPECT_EQ(w.event_names("trading"), std::vector<std::string>{"Started"});
    EXPECT_TRUE(w.values(ann, "TradeRequest").empty());
    ASSERT_TRUE(trade_pair(w.world, ann));
    EXPECT_EQ(read_trade(w.world, bob)->version, 1);
    w.world.events.clear();
    w.world.tick += 300;
    // Cy has neither asked nor traded yet, so the refusal comes from ann, who is in the trade that
    // has just started.
    EXPECT_FALSE(request_trade(w.world, cy, ann));
    EXPECT_EQ(refused(), std::vector<std::string>{"busy"});
}

// Real presses: the prompt names the player faced; a press asks, the other's press answers.
TEST(Trading, InteractPressesAskAndAnswer) {
    testing::MechanismWorld w(trading_blocks + "[blocks.trading.settings]\nmin_minutes = 0\n");
    w.ground();
    const ScriptId ann = w.join(0, 0);
    const ScriptId bob = w.join(0, -3);
    // The two stand 3 m apart and look at each other, within the 4 m at which a player counts as
    // faced. Either press can therefore reach the other player.
    w.aim(ann, {0, 1.5f, -3});
    w.aim(bob, {0, 1.5f, 0});
    w.step();
    EXPECT_EQ(world::first_press_claim(w.world, ann), std::optional<std::string>("Trade with ann"));
    w.events.clear();
    w.press(ann, {0, 1.5f, -3});
    w.step();
    EXPECT_EQ(w.take_events("trading"), std::vector<std::string>{"trading.Requested"});
    // Ann's request is still open, so this press is read as the answer to it. The trade starts at
    // once and no second request appears among the events.
    w.press(bob, {0, 1.5f, 0});
    w.step();
    EXPECT_EQ(w.take_events("trading"), std::vector<std::string>{"trading.Started"});
    EXPECT_TRUE(trade_pair(w.world, bob));
}

// The calls that ask, answer and query, through the block's functions.
TEST(Trading, AskAnswerAndQueryCalls) {
    EconomyWorld w(trading_blocks +
                   "[blocks.currency]\nversion = \"1\"\n"
                   "[blocks.trading.settings]\nmin_minutes = 0\n");
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({2, 0.91f, 0}, "bob");
    const Value a = Value::entity(ann), b = Value::entity(bob);
    auto call = [&](const char* fn, ValueList args) {
        auto answer = w.call("trading", fn, std::move(args));
        return answer && *answer ? **answer : Value::string("<error>");
    };
    EXPECT_EQ(call("allowed", {a}), Value::string(""));
    // Accepting what was never asked is refused as expired, the same reason as for a request that
    // has run out. The refusal holds the player, the reason and whom it is about, an order
    // different from that of a cancellation.
    EXPECT_EQ(call("accept", {b, a}), Value::boolean(false));  // nothing was asked
    EXPECT_EQ(w.events("trading").back().payload, (ValueList{b, Value::string("expired"), a}));
    EXPECT_EQ(call("request", {a, b}), Value::boolean(true));
    EXPECT_EQ(call("decline", {b, a}), Value::boolean(true));
    EXPECT_EQ(w.events("trading").back().payload, (ValueList{b, a, Value::string("declined")}));
    EXPECT_EQ(call("decline", {b, a}), Value::boolean(false));
    // The gap of 300 ticks runs from the ask and a decline does not lift it, so ann has to wait it
    // out before she can ask bob again.
    w.world.tick += 400;  // past the ask gap
    EXPECT_EQ(call("request", {a, b}), Value::boolean(true));
    EXPECT_EQ(call("accept", {b, a}), Value::boolean(true));
    EXPECT_EQ(w.events("trading").back().payload, (ValueList{a, b}));  // Started (from, player)
    EXPECT_EQ(call("partner", {a}), b);
    EXPECT_EQ(call("allowed", {a}), Value::string("busy"));
    EXPECT_EQ(call("cancel", {b}), Value::boolean(true));
    EXPECT_EQ(w.events("trading").back().payload, (ValueList{b, a, Value::string("cancelled")}));
    EXPECT_EQ(call("partner", {a}), Value::entity(std::nullopt));
    EXPECT_EQ(call("cancel", {b}), Value::boolean(false));
    EXPECT_EQ(call("friends", {a, b}), Value::boolean(true));
    EXPECT_EQ(call("tradable", {Value::string("wood")}), Value::boolean(true));
    EXPECT_EQ(call("tradable", {Value::string("coin")}), Value::boolean(true));
    // Gold is not declared as a currency in this game and pets do not trade by default, so both
    // names are understood and refused.
    EXPECT_EQ(call("tradable", {Value::string("currency:gold")}), Value::boolean(false));
    EXPECT_EQ(call("tradable", {Value::string("pet:3")}), Value::boolean(false));
    set_wallet_balance(w.world, ann, 50);
    // Twenty of the fifty coins count as bought, which leaves thirty free to offer.
    ASSERT_TRUE(set_trader(w.world, ann, {0, 20}));
    EXPECT_EQ(call("freeCoins", {a}), Value::integer(30));
    EXPECT_EQ(call("ui", {}), Value::boolean(true));
    // An id that belongs to no player is an error of the call. That is different from the plain
    // false of a request that can't be accepted, so a script can tell a mistake from a refusal.
    EXPECT_EQ(testing::error_of(w.call("trading", "accept", {a, Value::entity(9999)})),
              "entity 9999 is not a player");
}

// Offer lines through `offer` and `adjust`: refusals, `max_offer`, the version both sides move
// to on a real change; `ready` and the tick both became ready.
TEST(Trading, OffersAdjustsAndReady) {
    EconomyWorld w(trading_blocks + "[blocks.trading.settings]\nmin_minutes = 0\nmax_offer = 1\n");
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({2, 0.91f, 0}, "bob");
    InventoryState bar = empty_bar(5);
    bar.items[0] = "wood";
    bar.counts[0] = 5;
    bar.items[1] = "gem";
    bar.counts[1] = 1;
    ASSERT_TRUE(write_inventory(w.world, ann, bar));
    const Value a = Value::entity(ann), b = Value::entity(bob);
    auto call = [&](const char* fn, ValueList args) {
        auto answer = w.call("trading", fn, std::move(args));
        return answer && *answer ? **answer : Value::string("<error>");
    };
    // Gives an event without a payload when there is none, so a call that failed to raise its
    // event shows up as a failed comparison.
    auto last = [&] { return w.world.events.empty() ? BlockEvent{} : w.world.events.back(); };
    EXPECT_EQ(call("offer", {a, Value::string("wood"), Value::integer(3)}), Value::boolean(false));
    EXPECT_EQ(last().payload, (ValueList{a, Value::string("no_trade"), a}));
    start_trade(w.world, ann, bob);
    // The trade starts at version 1 and the new line moves it to 2. The number is kept on both
    // sides, so bob's record has moved as well although he offered nothing. Offering the same
    // count again changes nothing and raises no event, so it can't be used to unsettle the other
    // player.
    EXPECT_EQ(call("offer", {a, Value::string("wood"), Value::integer(3)}), Value::boolean(true));
    EXPECT_EQ(last().payload, (ValueList{a, Value::integer(2)}));
    EXPECT_EQ(read_trade(w.world, bob)->version, 2);
    w.world.events.clear();
    EXPECT_EQ(call("offer", {a, Value::string("wood"), Value::integer(3)}), Value::boolean(true));
    EXPECT_TRUE(w.world.events.empty());  // nothing changed
    // Ann holds a gem, but it would be a second line and the game allows one. Nine wood right
    // after is refused as missing and not as too many, because it would only change the line that
    // is already there.
    EXPECT_EQ(call("offer", {a, Value::string("gem"), Value::integer(1)}), Value::boolean(false));
    EXPECT_EQ(last().payload, (ValueList{a, Value::string("too_many"), a}));
    EXPECT_EQ(call("offer", {a, Value::string("wood"), Value::integer(9)}), Value::boolean(false));
    EXPECT_EQ(last().payload, (ValueList{a, Value::string("missing"), a}));
    // Adjusting differs from offering: it adds to the count and stops at what can be offered. 3 +
    // 10 becomes 5, all the wood she holds, where an offer of 9 was refused. Taking away 2 then
    // gives 3.
    EXPECT_EQ(call("adjust", {a, Value::string("wood"), Value::integer(10)}), Value::boolean(true));
    EXPECT_EQ(read_trade(w.world, ann)->lines.at(0).count, 5);
    EXPECT_EQ(call("adjust", {a, Value::string("wood"), Value::integer(-2)}), Value::boolean(true));
    EXPECT_EQ(read_trade(w.world, ann)->lines.at(0).count, 3);

    const std::int64_t version = read_trade(w.world, ann)->version;
    // The version is an optional argument, passed as a list: one number to hold the call to that
    // version, an empty list to leave it open.
    auto v = [](std::int64_t n) { return Value::list({Value::integer(n)}); };
    // A version other than the current one is refused as changed. It keeps a player from becoming
    // ready for an offer that was altered after the window they answered was drawn.
    EXPECT_EQ(call("ready", {a, Value::boolean(true), v(version + 1)}), Value::boolean(false));
    EXPECT_EQ(last().payload, (ValueList{a, Value::string("changed"), a}));
    EXPECT_EQ(call("ready", {a, Value::boolean(true), v(version)}), Value::boolean(true));
    // One ready side starts no clock. The tick is set only when the second side is ready too, and
    // the same tick goes to both, as the confirm wait is measured from it.
    EXPECT_EQ(read_trade(w.world, ann)->since, std::nullopt);
    EXPECT_EQ(call("ready", {b, Value::boolean(true), Value::list({})}), Value::boolean(true));
    EXPECT_EQ(read_trade(w.world, ann)->since, w.world.tick);
    EXPECT_EQ(read_trade(w.world, bob)->since, w.world.tick);
    // A change clears both sides' marks.
    EXPECT_EQ(call("offer", {a, Value::string("wood"), Value::integer(0)}), Value::boolean(true));
    EXPECT_FALSE(read_trade(w.world, bob)->ready);
    EXPECT_EQ(read_trade(w.world, bob)->since, std::nullopt);
    // With the wood taken back neither side offers anything, and nobody can become ready for a
    // trade of nothing.
    EXPECT_EQ(call("ready", {a, Value::boolean(true), Value::list({})}), Value::boolean(false));
    EXPECT_EQ(last().payload, (ValueList{a, Value::string("empty"), a}));
}

// Both bags full, each side offering one of each of its 8 stacks: the second confirm cannot swap
// and answers true, the plain bool of every confirm; the trade ends for both with `full`, and
// nothing moved.
TEST(Trading, ASecondConfirmThatCannotSwapAnswersTrue) {
    EconomyWorld w(trading_blocks + "[blocks.trading.settings]\nmin_minutes = 0\n");
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({2, 0.91f, 0}, "bob");
    const Value a = Value::entity(ann), b = Value::entity(bob), none = Value::list({});
    // Each bar has 8 slots with 5 of a different item in each. Giving one away leaves 4, so no
    // slot becomes free, while all 8 incoming items are new to the receiver and need a slot of
    // their own. That is what makes the swap impossible in both directions.
    for (const auto& [player, prefix] : {std::pair{ann, "a"}, std::pair{bob, "b"}}) {
        InventoryState bar = empty_bar(8);
        for (std::size_t i = 0; i < 8; ++i) {
            bar.items[i] = prefix + std::to_string(i);
            bar.counts[i] = 5;
        }
        ASSERT_TRUE(write_inventory(w.world, player, bar));
    }
    auto call = [&](const char* fn, ValueList args) -> Value {
        auto answer = w.call("trading", fn, std::move(args));
        if (!answer) return Value::string(answer.error());
        return *answer ? **answer : Value::string("<nothing>");
    };
    start_trade(w.world, ann, bob);
    // Eight lines on each side are exactly the default limit on an offer, so each one is accepted
    // and the trade fails at the swap, not earlier.
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(call("offer", {a, Value::string("a" + std::to_string(i)), Value::integer(1)}),
                  Value::boolean(true));
        ASSERT_EQ(call("offer", {b, Value::string("b" + std::to_string(i)), Value::integer(1)}),
                  Value::boolean(true));
    }
    ASSERT_EQ(call("ready", {a, Value::boolean(true), none}), Value::boolean(true));
    ASSERT_EQ(call("ready", {b, Value::boolean(true), none}), Value::boolean(true));
    // 90 ticks are the default three seconds between both being ready and the first confirm that
    // counts.
    w.world.tick += 90;
    // Taken before the confirms, as the raw stored values, so that a stack moved to another slot
    // would show as well as a changed count.
    const ValueList ann_bar = w.values(ann, "Inventory"), bob_bar = w.values(bob, "Inventory");
    EXPECT_EQ(call("confirm", {a, none}), Value::boolean(true));
    w.world.events.clear();
    EXPECT_EQ(call("confirm", {b, none}), Value::boolean(true));
    EXPECT_EQ(w.values(ann, "Inventory"), ann_bar);
    EXPECT_EQ(w.values(bob, "Inventory"), bob_bar);
    EXPECT_TRUE(w.values(ann, "Trade").empty());
    EXPECT_TRUE(w.values(bob, "Trade").empty());
    const std::vector<BlockEvent> events = w.events("trading");
    ASSERT_FALSE(events.empty());
    const BlockEvent& last = events.back();
    EXPECT_EQ(world::testing::event_name(w.world, last), "Cancelled");
    ASSERT_EQ(last.payload.size(), 3u);
    EXPECT_EQ(last.payload[2], Value::string("full"));
    // A trade that did not happen leaves nothing for the log, so the log can be read as a list of
    // completed trades and gifts.
    EXPECT_TRUE(take_trade_requests(w.world, std::nullopt).empty());
}

// The swap: wood for coins completes and is logged; a swap that cannot finish (a full bag)
// leaves both players exactly as they were and ends the trade for both, while the confirm
// itself counted and answers true; a gift.
TEST(Trading, ConfirmSwapsAllOrNothingAndGiftsGive) {
    const std::string game = trading_blocks +
                             "[blocks.currency]\nversion = \"1\"\n"
                             "[blocks.trading.settings]\nmin_minutes = 0\n";
    for (const bool bob_full : {false, true}) {
        EconomyWorld w(game);
        const ScriptId ann = w.join();
        const ScriptId bob = w.join({2, 0.91f, 0}, "bob");
        InventoryState bar = empty_bar(2);
        bar.items[0] = "wood";
        bar.counts[0] = 5;
        ASSERT_TRUE(write_inventory(w.world, ann, bar));
        InventoryState bobs = empty_bar(2);
        // One condition governs both assignments through the comma. Two single items fill the two
        // slots, so the wood has nowhere to go; in the other pass the bar is empty and there is
        // room.
        if (bob_full) bobs.items = {"rock", "stone"}, bobs.counts = {1, 1};
        ASSERT_TRUE(write_inventory(w.world, bob, bobs));
        set_wallet_balance(w.world, bob, 40);
        const Value a = Value::entity(ann), b = Value::entity(bob), none = Value::list({});
        auto call = [&](const char* fn, ValueList args) {
            auto answer = w.call("trading", fn, std::move(args));
            return answer && *answer ? **answer : Value::string("<error>");
        };
        start_trade(w.world, ann, bob);
        ASSERT_EQ(call("offer", {a, Value::string("wood"), Value::integer(3)}),
                  Value::boolean(true));
        ASSERT_EQ(call("offer", {b, Value::string("coin"), Value::integer(25)}),
                  Value::boolean(true));
        ASSERT_EQ(call("ready", {a, Value::boolean(true), none}), Value::boolean(true));
        ASSERT_EQ(call("ready", {b, Value::boolean(true), none}), Value::boolean(true));
        EXPECT_EQ(call("confirm", {a, none}), Value::boolean(false));  // the wait
        w.world.tick += 90;
        const ValueList ann_bar = w.values(ann, "Inventory"), bob_bar = w.values(bob, "Inventory");
        EXPECT_EQ(call("confirm", {a, none}), Value::boolean(true));
        w.world.events.clear();
        EXPECT_EQ(call("confirm", {b, none}), Value::boolean(true)) << bob_full;
        EXPECT_TRUE(w.values(ann, "Trade").empty());
        EXPECT_TRUE(w.values(bob, "Trade").empty());
        if (bob_full) {
            EXPECT_EQ(w.values(ann, "Inventory"), ann_bar);
            EXPECT_EQ(w.values(bob, "Inventory"), bob_bar);
            EXPECT_EQ(wallet_balance(w.world, bob), 40);
            EXPECT_EQ(w.events("trading").back().payload, (ValueList{b, a, Value::string("full")}));
            EXPECT_TRUE(take_trade_requests(w.world, std::nullopt).empty());
            continue;
        }
        // The amounts balance: of 5 wood 3 move and 2 stay; of 40 coins 25 move and 15 stay. Ann's
        // wallet was never filled, so she ends with exactly the 25.
        EXPECT_EQ(held_item_count(w.world, bob, "wood"), 3);
        EXPECT_EQ(held_item_count(w.world, ann, "wood"), 2);
        EXPECT_EQ(wallet_balance(w.world, ann), 25);
        EXPECT_EQ(wallet_balance(w.world, bob), 15);
        EXPECT_EQ(world::testing::event_name(w.world, w.events("trading").back()), "Completed");
        const auto logged = take_trade_requests(w.world, std::nullopt);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].a, ann);  // the partner of the last to confirm comes first
        EXPECT_EQ(logged[0].a_gives, (std::vector<TradeGood>{{"wood", 3, TradeGoodKind::Item}}));
        EXPECT_EQ(logged[0].b_gives, (std::vector<TradeGood>{{"", 25, TradeGoodKind::Coins}}));

        // A gift of two wood; a pet gift is refused.
        EXPECT_EQ(call("gift", {a, b, Value::string("wood"), Value::integer(2)}),
                  Value::boolean(true));
        EXPECT_EQ(held_item_count(w.world, bob, "wood"), 5);
        EXPECT_EQ(
            w.events("trading").back().payload,
            (ValueList{a, b, Value::string("item"), Value::string("wood"), Value::integer(2)}));
        EXPECT_EQ(call("gift", {a, b, Value::string("pet:3"), Value::integer(1)}),
                  Value::boolean(false));
        EXPECT_EQ(call("gift", {a, b, Value::string("wood"), Value::integer(1)}),
                  Value::boolean(false));
        EXPECT_EQ(w.events("trading").back().payload, (ValueList{a, Value::string("missing"), a}));
    }
}

// A game of wood, stone, coins and gems (`settings`: more trading settings).
std::string bag_game(const std::string& settings = "") {
    // The extra settings go in while the trading table is still open. After the first item they
    // would belong to that item. Stone and gold are declared with an id only, so the tests can see
    // what is shown where no name, icon or trade mark is given.
    return trading_blocks +
           "[blocks.currency]\nversion = \"1\"\n"
           "[blocks.trading.settings]\nmin_minutes = 0\n" +
           settings + "\n" + R"(
[[items]]
id = "wood"
name = "Wood"
icon = "log"
rarity = "rare"
[[items]]
id = "stone"
[[currencies]]
id = "gems"
name = "Gems"
icon = "gem"
tradeable = true
[[currencies]]
id = "gold"
)";
}

using Texts = std::vector<std::string>;

// Anything but a list fails the test on the spot but still gives an empty list, so the caller goes
// on without reading a value that is not there. An entry that is no text becomes a question mark
// and can't be taken for an empty one.
Texts texts_of(const BlockCallResult& answer) {
    Texts out;
    if (!answer || !*answer || !(*answer)->as_list()) {
        ADD_FAILURE() << (answer ? "not a list" : answer.error());
        return out;
    }
    for (const Value& v : *(*answer)->as_list()) out.emplace_back(v.as_str() ? *v.as_str() : "?");
    return out;
}

// A bar of (item, count) slots.
InventoryState bar_of(std::vector<std::pair<std::string, std::int64_t>> slots, std::size_t n = 6) {
    // The given pairs fill the slots from the first on and the rest stay empty. There must be no
    // more pairs than slots, as the loop writes by the index of the pair.
    InventoryState bar = empty_bar(n);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        bar.items[i] = slots[i].first;
        bar.counts[i] = slots[i].second;
    }
    return bar;
}

// The bag one index at a time: coins less the bought and offered ones, the distinct items in
// slot order, the tradable named currencies; credit copies show 0 free with their refusal.
TEST(TradingTexts, BagEntriesAndSummaries) {
    EconomyWorld w(bag_game());
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({2, 0.91f, 0}, "bob");
    ASSERT_TRUE(write_inventory(w.world, ann, bar_of({{"wood", 3}, {"stone", 2}, {"wood", 2}})));
    set_wallet_balance(w.world, ann, 10);
    ASSERT_TRUE(set_trader(w.world, ann, {0, 4}));
    set_named_balance(w.world, ann, "gems", 7);
    start_trade(w.world, ann, bob);
    ASSERT_TRUE(set_offer_line(w.world, ann, TradeGoodKind::Coins, "", 3));
    const Value a = Value::entity(ann);
    auto bag = [&](std::int64_t i) {
        return texts_of(w.call("trading", "bagEntry", {a, Value::integer(i)}));
    };
    // An entry holds the offer name, label, icon, free count, rarity, refusal and kind. The free
    // coins are 10 held less 4 bought less 3 offered, so 3. An index below 0 reads as 0.
    EXPECT_EQ(bag(0), (Texts{"coin", "coins", "coin", "3", "0", "", "coins"}));
    EXPECT_EQ(bag(-4), bag(0));
    // Wood lies in two slots, 3 and 2, and is listed once with 5. Its rarity, rare, is shown as 2.
    EXPECT_EQ(bag(1), (Texts{"wood", "Wood", "log", "5", "2", "", "item"}));
    EXPECT_EQ(bag(2), (Texts{"stone", "Stone", "stone", "2", "0", "", "item"}));
    EXPECT_EQ(bag(3), (Texts{"currency:gems", "Gems", "gem", "7", "0", "", "currency"}));
    EXPECT_EQ(bag(4), Texts{});  // gold does not trade, and pets are not in this game
    // Four more coins than are free: the refusal is the bought coins'.
    ASSERT_TRUE(set_offer_line(w.world, ann, TradeGoodKind::Coins, "", 6));
    EXPECT_EQ(bag(0)[3], "0");
    EXPECT_EQ(bag(0)[5], *reason_words(w.world, ann, "credit_coins", ann));
    ASSERT_TRUE(set_offer_line(w.world, ann, TradeGoodKind::Item, "wood", 3));
    // The coins were offered first and are still named last: the summary puts the items ahead of
    // them whatever the order of the offers.
    EXPECT_EQ(offer_summary(w.world, ann, read_trade(w.world, ann)->lines), "3 Wood, 6 coins");
    EXPECT_EQ(offer_summary(w.world, bob, read_trade(w.world, bob)->lines), "Nothing");
    EXPECT_EQ(bag(1)[3], "2");
    add_credit_goods(w.world, ann, "wood", 2);  // the last two free copies were bought
    // Of 5 wood 3 are offered and 2 are bought, so nothing is left. With 2 free a moment ago the
    // refusal was empty; it appears once the rest is held back by credit.
    EXPECT_EQ(bag(1)[3], "0");
    EXPECT_EQ(bag(1)[5], "Things bought with credits can't be traded");

    // A thing the game does not declare still gets a label: an item has its id turned into words,
    // iron_bar to Iron bar, while an undeclared currency keeps its id as it is.
    const std::vector<std::tuple<std::string, std::int64_t, std::string>> labels = {
        {"coin", 5, "5 coins"},
        {"currency:gems", 2, "2 Gems"},
        {"currency:pearls", 1, "1 pearls"},
        {"wood", 3, "3 Wood"},
        {"iron_bar", 1, "1 Iron bar"}};
    for (const auto& [item, count, label] : labels)
        EXPECT_EQ(thing_label(w.world, item, count), label) << item;

    // Without a coins name coins never trade: index 0 is empty, index 1 still the first item.
    EconomyWorld plain(bag_game("currency = \"\""));
    const ScriptId cy = plain.join();
    ASSERT_TRUE(write_inventory(plain.world, cy, bar_of({{"stone", 1}})));
    EXPECT_EQ(bag_entry(plain.world, cy, 0), Texts{});
    EXPECT_EQ(bag_entry(plain.world, cy, 1)[0], "stone");
}

// The window through a trade: offer, ready, the countdown after both are ready (3 s at 30
// ticks a second), confirm, and an empty window once the partner's side is gone.
TEST(TradingTexts, TheWindowFollowsTheTrade) {
    EconomyWorld w(bag_game());
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({2, 0.91f, 0}, "bob");
    ASSERT_TRUE(write_inventory(w.world, ann, bar_of({{"wood", 5}})));
    set_wallet_balance(w.world, ann, 9);
    const Value a = Value::entity(ann), b = Value::entity(bob), none = Value::list({});
    auto window = [&](const Value& who) { return texts_of(w.call("trading", "window", {who})); };
    EXPECT_EQ(window(a), Texts{});
    start_trade(w.world, ann, bob);
    // The window is read by position, so the order is part of the contract with the script that
    // draws it. After title, partner, version, stage and hint come the two button labels and
    // whether confirm can be pressed; then both sides' coins, the coin name, the coins ann may
    // offer, the seconds left, both summaries, and whether the partner and ann herself are ready.
    EXPECT_EQ(window(a), (Texts{"Trade with bob", "bob", "1", "offer",
                                "Add what you'll trade, then press Ready", "Ready", "Confirm", "",
                                "0", "0", "coins", "9", "0", "Nothing", "Nothing", "", ""}));
    ASSERT_TRUE(set_offer_line(w.world, ann, TradeGoodKind::Item, "wood", 3));
    ASSERT_TRUE(set_offer_line(w.world, ann, TradeGoodKind::Coins, "", 4));
    ASSERT_TRUE(bool_result(w.call("trading", "ready", {a, Value::boolean(true), none})));
    Texts mine = window(a), theirs = window(b);
    // Two changed lines took the version from 1 to 3. Ann's nine coins stay nine although four are
    // offered, so that field is what she may offer in total. Bob sees her four coins, her summary
    // and her ready mark in the places meant for the partner.
    EXPECT_EQ((Texts{mine[2], mine[3], mine[4], mine[5], mine[8], mine[11], mine[16]}),
              (Texts{"3", "ready", "Waiting for bob to be ready", "Not ready", "4", "9", "1"}));
    EXPECT_EQ((Texts{theirs[3], theirs[4], theirs[9], theirs[14], theirs[15]}),
              (Texts{"offer", "ann is ready. Check their offer", "4", "3 Wood, 4 coins", "1"}));
    ASSERT_TRUE(bool_result(w.call("trading", "ready", {b, Value::boolean(true), none})));
    const std::uint32_t both = w.world.tick;
    // The seconds left are rounded up: at tick 60 one full second remains, at 89 a single tick
    // does and still shows 1. At 90 the stage changes, the number leaves the label and the button
    // can be pressed.
    for (const auto& [after, status, label, left] :
         std::vector<std::tuple<std::uint32_t, std::string, std::string, std::string>>{
             {0, "check", "Confirm (3)", "3"},
             {60, "check", "Confirm (1)", "1"},
             {89, "check", "Confirm (1)", "1"},
             {90, "confirm", "Confirm", "0"}}) {
        w.world.tick = both + after;
        mine = window(a);
        EXPECT_EQ((Texts{mine[3], mine[6], mine[7], mine[12]}),
                  (Texts{status, label, status == "confirm" ? "1" : "", left}))
            << after;
    }
    // The loop left the window of its last pass in place, the one at tick 90, and this is its
    // hint: what is about to move, said before the player confirms.
    EXPECT_EQ(mine[4], "You give: 3 Wood, 4 coins. You get: Nothing.");
    ASSERT_TRUE(bool_result(w.call("trading", "confirm", {a, none})));
    mine = window(a);
    EXPECT_EQ((Texts{mine[3], mine[4], mine[6], mine[7]}),
              (Texts{"confirmed", "Waiting for bob to confirm", "Confirmed", ""}));
    // Only bob's side is removed. Ann still holds her trade, but without a matching partner there
    // is no pair to show and her window is empty.
    ASSERT_TRUE(world::apply_world_op(w.world, world::op::RemoveComponent{bob, w.kind("Trade")}));
    EXPECT_EQ(window(a), Texts{});
}

// Offered lines one at a time (coins never), the partner's fresh changes lit for one second;
// the gift picker skips what has nothing free.
TEST(TradingTexts, OfferedLinesAndGiftEntries) {
    EconomyWorld w(bag_game());
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({2, 0.91f, 0}, "bob");
    ASSERT_TRUE(write_inventory(w.world, ann, bar_of({{"wood", 5}, {"stone", 1}})));
    set_wallet_balance(w.world, ann, 9);
    set_named_balance(w.world, ann, "gems", 4);
    start_trade(w.world, ann, bob);
    // The clock is set to a known tick because each line keeps the tick of its last change, from
    // which the partner's view decides how long to light it.
    w.world.tick = 100;
    ASSERT_TRUE(set_offer_line(w.world, ann, TradeGoodKind::Coins, "", 5));
    ASSERT_TRUE(set_offer_line(w.world, ann, TradeGoodKind::Item, "wood", 3));
    ASSERT_TRUE(set_offer_line(w.world, ann, TradeGoodKind::Currency, "gems", 2));
    auto entry = [&](ScriptId who, bool theirs, std::int64_t i) {
        return texts_of(w.call("trading", "entry",
                               {Value::entity(who), Value::boolean(theirs), Value::integer(i)}));
    };
    // Lines count from 1 in the order they were offered, leaving out the coins. Coins were offered
    // first here, yet index 1 is the wood and index 0 is empty; their amount is read from the
    // window instead, as the end of this part shows.
    EXPECT_EQ(entry(ann, false, 1), (Texts{"wood", "Wood", "log", "3", "2", "", "item"}));
    EXPECT_EQ(entry(ann, false, 2),
              (Texts{"currency:gems", "Gems", "gem", "2", "0", "", "currency"}));
    EXPECT_EQ(entry(ann, false, 3), Texts{});
    EXPECT_EQ(entry(ann, false, 0), Texts{});
    EXPECT_EQ(entry(bob, true, 1)[5], "1");  // changed this tick
    // The lines changed at tick 100. At 129, 29 ticks later, the mark is still lit; at 130 a full
    // second of 30 ticks has passed and it is gone. It shows only in the partner's view, as ann's
    // own entries above have the field empty.
    w.world.tick = 129;
    EXPECT_EQ(entry(bob, true, 1)[5], "1");
    w.world.tick = 130;
    EXPECT_EQ(entry(bob, true, 1)[5], "");
    EXPECT_EQ(entry(bob, false, 1), Texts{});
    EXPECT_EQ(trade_window(w.world, ann)[8], "5");

    // Gifts: no free coins, 2 wood, a stone slot emptied to 0, no gems.
    EconomyWorld g(bag_game());
    const ScriptId cy = g.join();
    ASSERT_TRUE(write_inventory(g.world, cy, bar_of({{"wood", 2}, {"stone", 0}})));
    set_wallet_balance(g.world, cy, 0);
    auto gift = [&](std::int64_t i) {
        return texts_of(g.call("trading", "giftEntry", {Value::entity(cy), Value::integer(i)}));
    };
    EXPECT_EQ(gift(0)[0], "wood");
    EXPECT_EQ(gift(-1)[0], "wood");
    EXPECT_EQ(gift(1), Texts{});
}

// Other players nearest first; the row of one says why not trade, why not give, and the
// status only when neither works; the fixed texts with a name and a thing filled in.
TEST(TradingTexts, PartnersRowsAndFixedTexts) {
    EconomyWorld w(bag_game("trade = false"));
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({5, 0.91f, 0}, "bob");
    const ScriptId cy = w.join({0, 0.91f, 2}, "cy");
    const ScriptId dan = w.join({-2, 0.91f, 0}, "dan");
    const Value a = Value::entity(ann);
    // Cy and dan are both 2 m away and come out in the order they joined; bob is 5 m away. Seen
    // from bob the distances are 5, about 5.4 and 7, which gives ann, cy, dan.
    EXPECT_EQ(w.call("trading", "partners", {a}),
              BlockCallResult(Value::list(entities_to_values({cy, dan, bob}))));
    EXPECT_EQ(trade_partners(w.world, bob), (std::vector<ScriptId>{ann, cy, dan}));
    // A row holds the name, why not to trade, why not to give, and a status. Gifts still work
    // here, so the third field is empty and so is the status.
    EXPECT_EQ(texts_of(w.call("trading", "partnerRow", {a, Value::entity(bob)})),
              (Texts{"bob", "Trading is off in this game", "", ""}));
    EXPECT_EQ(testing::error_of(w.call("trading", "partnerRow", {a, Value::entity(9999)})),
              "entity 9999 is not a player");

    EconomyWorld t(bag_game("gift = false"));
    const ScriptId p = t.join();
    const ScriptId q = t.join({2, 0.91f, 0}, "bob");
    const ScriptId r = t.join({3, 0.91f, 0}, "cy");
    // Bob is in a trade with cy, and gifts are off in the game. Neither way is open to the first
    // player, so the status is filled, and it repeats the trade reason and not the one about
    // gifts.
    start_trade(t.world, q, r);
    EXPECT_EQ(
        partner_row(t.world, p, q),
        (Texts{"bob", "bob is busy trading", "Gifts are off in this game", "bob is busy trading"}));

    struct Case {
        const char* settings;
        const char* key;
        bool named;
        const char* item;
        std::int64_t count;
        const char* text;
    };
    // The heading follows what the game allows: both, trading only or gifts only. A text that
    // expects a name still comes out without one, hence the leading space in " gives". An unknown
    // key gives an empty text, and Bag with a capital is unknown.
    const Case cases[] = {
        {"", "players", false, "", 0, "Trade or gift"},
        {"gift = false", "players", false, "", 0, "Trade with"},
        {"trade = false", "players", false, "", 0, "Gift to"},
        {"", "gift_ask", true, "wood", 3, "Give 3 Wood to bob?"},
        {"", "got", true, "coin", 20, "bob gave you 20 coins"},
        {"", "they_give", false, "", 0, " gives"},
        {"", "trade_about", true, "", 0,
         "Swap things with bob. You both check before anything moves."},
        {"", "decline", true, "", 0, "No thanks"},
        {"", "Bag", true, "", 0, ""},
    };
    for (const Case& c : cases) {
        EconomyWorld s(bag_game(c.settings));
        s.join();
        const ScriptId other = s.join({2, 0.91f, 0}, "bob");
        const Value who = c.named ? Value::entity(other) : Value::entity(std::nullopt);
        EXPECT_EQ(
            s.call("trading", "say",
                   {Value::string(c.key), who, Value::string(c.item), Value::integer(c.count)}),
            BlockCallResult(Value::string(c.text)))
            << c.key << " " << c.settings;
    }
}

// What a bot reads of its trade: the bag entry it could offer (items before coins), both
// sides' line counts and the stage; a bag of only bought copies offers nothing.
TEST(TradingTexts, TheBotViewOfATrade) {
    EconomyWorld w(bag_game());
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({2, 0.91f, 0}, "bob");
    ASSERT_TRUE(write_inventory(w.world, ann, bar_of({{"wood", 2}})));
    set_wallet_balance(w.world, ann, 5);
    set_wallet_balance(w.world, bob, 0);
    EXPECT_EQ(trade_for_bot(w.world, ann), std::nullopt);
    start_trade(w.world, ann, bob);
    // The view holds whether something can be offered, the bag index of it, the version, the
    // number of lines of ann and of bob, and the stage. Index 1 is the wood, as the coins sit at
    // 0. Once all the wood is offered the index falls to 0, since only coins are left.
    EXPECT_EQ(trade_for_bot(w.world, ann), (TradeBotView{true, 1, 1, 0, 0, 0}));
    EXPECT_EQ(trade_for_bot(w.world, bob), (TradeBotView{false, 0, 1, 0, 0, 0}));
    ASSERT_TRUE(set_offer_line(w.world, ann, TradeGoodKind::Item, "wood", 2));
    EXPECT_EQ(trade_for_bot(w.world, ann), (TradeBotView{true, 0, 2, 1, 0, 0}));  // coins left
    const Value none = Value::list({});
    ASSERT_TRUE(
        bool_result(w.call("trading", "ready", {Value::entity(ann), Value::boolean(true), none})));
    // The stages in order: 0 while offering, 1 with one's own side ready, 2 with both ready and
    // the wait running, 3 once it is over after 90 ticks, 4 when this side has confirmed and waits
    // for the other.
    EXPECT_EQ(trade_for_bot(w.world, ann)->stage, 1);
    ASSERT_TRUE(
        bool_result(w.call("trading", "ready", {Value::entity(bob), Value::boolean(true), none})));
    EXPECT_EQ(trade_for_bot(w.world, ann)->stage, 2);
    w.world.tick += 90;
    EXPECT_EQ(trade_for_bot(w.world, ann)->stage, 3);
    ASSERT_TRUE(bool_result(w.call("trading", "confirm", {Value::entity(ann), none})));
    EXPECT_EQ(trade_for_bot(w.world, ann)->stage, 4);
    EXPECT_EQ(trade_for_bot(w.world, bob)->theirs, 1);

    EconomyWorld c(bag_game());
    const ScriptId cy = c.join();
    const ScriptId dan = c.join({2, 0.91f, 0}, "dan");
    // Both pieces of wood will count as bought and the wallet is empty, so the bag lists something
    // and yet has nothing that can be offered.
    ASSERT_TRUE(write_inventory(c.world, cy, bar_of({{"wood", 2}})));
    set_wallet_balance(c.world, cy, 0);
    add_credit_goods(c.world, cy, "wood", 2);
    start_trade(c.world, cy, dan);
    EXPECT_FALSE(trade_for_bot(c.world, cy)->offerable);
}

// A game whose pets trade (`pets`: the pets block's settings).
std::string pet_game(const std::string& pets = "") {
    // The extra text lands inside the table of pet settings, so it has to be plain settings such
    // as storage = 1; left out, the table is simply empty.
    return trading_blocks + R"(
[blocks.currency]
version = "1"
[blocks.loot]
version = "1"
[blocks.save]
version = "1"
[blocks.pets]
version = "1"
[blocks.pets.settings]
)" + pets + R"(
[blocks.trading.settings]
min_minutes = 0
pets = true
[[items]]
id = "wood"
[[pets]]
id = "cat"
[[pets]]
id = "dog"
[[pets]]
id = "unicorn"
name = "Sparkle"
rarity = "legendary"
[[eggs]]
id = "basic_egg"
price = 100
[[loot_entries]]
table = "basic_egg"
item = "cat"
weight = 1
)";
}

// Pets in trades: the bag lists them, an offered pet shows 0 free, a swap moves them through
// the pets block (new ids, the log naming each by kind and old id), a collection without room
// refuses the swap and nothing moves, and the gift picker says pets can't be given.
TEST(TradingPets, PetsChangeHandsInTrades) {
    EconomyWorld w(pet_game());
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({2, 0.91f, 0}, "bob");
    set_wallet_balance(w.world, ann, 0);
    // Gives through the pets block's own call, which answers the new pet's id. Ids belong to one
    // player's collection, so ann's cat and bob's unicorn are each named by an id together with an
    // owner.
    auto give = [&](ScriptId p, const char* kind) {
        return testing::int_result(w.call("pets", "give", {Value::entity(p), Value::string(kind)}));
    };
    const std::int64_t cat = give(ann, "cat");
    const std::int64_t unicorn = give(bob, "unicorn");
    const auto card = pet_card(w.world, bob, unicorn);
    ASSERT_TRUE(card);
    EXPECT_EQ(pet_label(w.world, bob, std::to_string(unicorn)),
              (PetLabel{"Sparkle (Lv 1)", card->icon, 4}));
    EXPECT_EQ(pet_label(w.world, ann, "99"), std::nullopt);
    // The id goes through the same reading as an offered one, so the form with a plus finds the
    // same pet.
    EXPECT_EQ(pet_label(w.world, bob, "+" + std::to_string(unicorn))->label, "Sparkle (Lv 1)");
    EXPECT_EQ(bag_entry(w.world, bob, 1), (Texts{"pet:" + std::to_string(unicorn), "Sparkle (Lv 1)",
                                                 card->icon, "1", "4", "", "pet"}));
    // Ann has no coins, and those are skipped in the gift picker. Her cat is not skipped although
    // it can't be given: it is listed with the reason, so she learns why.
    EXPECT_EQ(gift_entry(w.world, ann, 0).at(5), "Pets can only be traded, not gifted");
    EXPECT_FALSE(
        bool_result(w.call("trading", "gift",
                           {Value::entity(ann), Value::entity(bob),
                            Value::string("pet:" + std::to_string(cat)), Value::integer(1)})));

    start_trade(w.world, ann, bob);
    const Value a = Value::entity(ann), b = Value::entity(bob), none = Value::list({});
    ASSERT_TRUE(bool_result(w.call(
        "trading", "offer", {a, Value::string("pet:" + std::to_string(cat)), Value::integer(1)})));
    ASSERT_TRUE(bool_result(
        w.call("trading", "offer",
               {b, Value::string("pet:" + std::to_string(unicorn)), Value::integer(1)})));
    // A pet is a single thing, so its free count is 1 or 0, and it drops to 0 as soon as it is
    // offered.
    EXPECT_EQ(bag_entry(w.world, ann, 1).at(3), "0");
    EXPECT_EQ(offered_entry(w.world, ann, true, 1),
              (Texts{"pet:" + std::to_string(unicorn), "Sparkle (Lv 1)", card->icon, "1", "4", "1",
                     "pet"}));
    EXPECT_EQ(trade_window(w.world, ann)[14], "Sparkle (Lv 1)");
    ASSERT_TRUE(bool_result(w.call("trading", "ready", {a, Value::boolean(true), none})));
    ASSERT_TRUE(bool_result(w.call("trading", "ready", {b, Value::boolean(true), none})));
    w.world.tick += 90;
    ASSERT_TRUE(bool_result(w.call("trading", "confirm", {a, none})));
    ASSERT_TRUE(bool_result(w.call("trading", "confirm", {b, none})));
    EXPECT_EQ(world::testing::event_name(w.world, w.events("trading").back()), "Completed");
    const auto kinds = [&](ScriptId p) {
        std::vector<std::string> out;
        for (const std::int64_t id : owned_pet_ids(w.world, p))
            out.push_back(pet_card(w.world, p, id)->kind);
        return out;
    };
    EXPECT_EQ(kinds(ann), std::vector<std::string>{"unicorn"});
    EXPECT_EQ(kinds(bob), std::vector<std::string>{"cat"});
    // A pet gets a new id with its new owner, so the log keeps its kind together with the id it
    // had with the giver. Ann is the first side here because bob was the last to confirm.
    const auto logged = take_trade_requests(w.world, std::nullopt);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].a_gives,
              (std::vector<TradeGood>{{"cat#" + std::to_string(cat), 1, TradeGoodKind::Pet}}));
    EXPECT_EQ(
        logged[0].b_gives,
        (std::vector<TradeGood>{{"unicorn#" + std::to_string(unicorn), 1, TradeGoodKind::Pet}}));
    // Lines that name no pet of the giver are logged under their ids.
    EXPECT_EQ(trade_log_lines(w.world, ann,
                              {{"x", 1, 0, "pet"}, {"99", 1, 0, "pet"}, {"", 4, 0, "coins"}}),
              (std::vector<TradeGood>{{"x", 1, TradeGoodKind::Pet},
                                      {"99", 1, TradeGoodKind::Pet},
                                      {"", 4, TradeGoodKind::Coins}}));

    // Room: with storage 1 a player who owns a pet can't take one more for wood.
    EconomyWorld full(pet_game("storage = 1"));
    const ScriptId cy = full.join();
    const ScriptId dan = full.join({2, 0.91f, 0}, "dan");
    ASSERT_TRUE(write_inventory(full.world, cy, bar_of({{"wood", 2}})));
    ASSERT_TRUE(write_inventory(full.world, dan, bar_of({})));
    testing::int_result(full.call("pets", "give", {Value::entity(cy), Value::string("cat")}));
    const std::int64_t dog =
        testing::int_result(full.call("pets", "give", {Value::entity(dan), Value::string("dog")}));
    const ValueList cy_pets = full.values(cy, "PetCollection"),
                    dan_pets = full.values(dan, "PetCollection");
    const ValueList cy_bar = full.values(cy, "Inventory");
    using R = std::optional<std::pair<std::string_view, ScriptId>>;
    EXPECT_EQ(settle_trade(full.world, cy, dan, {{"wood", 2, 0, "item"}},
                           {{std::to_string(dog), 1, 0, "pet"}}),
              (R{{"pets_full", cy}}));
    EXPECT_EQ(full.values(cy, "PetCollection"), cy_pets);
    EXPECT_EQ(full.values(dan, "PetCollection"), dan_pets);
    EXPECT_EQ(full.values(cy, "Inventory"), cy_bar);
    // The same swap with the sides exchanged is still refused about cy: the refusal names the
    // player without room, not the first or second argument.
    EXPECT_EQ(settle_trade(full.world, dan, cy, {{std::to_string(dog), 1, 0, "pet"}},
                           {{"wood", 2, 0, "item"}}),
              (R{{"pets_full", cy}}));

    // Ids: a collection whose ids have run out takes no pet, even in a one-for-one swap, and
    // neither pet leaves its owner.
    EconomyWorld ids(pet_game());
    const ScriptId eve = ids.join();
    const ScriptId fay = ids.join({2, 0.91f, 0}, "fay");
    const std::int64_t eve_cat =
        testing::int_result(ids.call("pets", "give", {Value::entity(eve), Value::string("cat")}));
    const std::int64_t fay_dog =
        testing::int_result(ids.call("pets", "give", {Value::entity(fay), Value::string("dog")}));
    // Fay's collection gets a pet with the highest id there is, so no higher one is left to hand
    // out. A one-for-one swap keeps the number of pets the same, but the incoming pet needs a new
    // id, and that is what fails.
    PetCollection last = *pet_collection_of(ids.world, fay);
    last.pets.push_back(OwnedPet{most_pet_id, "dog", 1, 0, false});
    save_pet_collection(ids.world, fay, last);
    const ValueList eve_pets = ids.values(eve, "PetCollection"),
                    fay_pets = ids.values(fay, "PetCollection");
    EXPECT_EQ(settle_trade(ids.world, eve, fay, {{std::to_string(eve_cat), 1, 0, "pet"}},
                           {{std::to_string(fay_dog), 1, 0, "pet"}}),
              (R{{"pets_full", fay}}));
    EXPECT_EQ(ids.values(eve, "PetCollection"), eve_pets);
    EXPECT_EQ(ids.values(fay, "PetCollection"), fay_pets);
}

// Swaps that can't finish, each alone: the reason and whom it is about, and both players'
// bars, wallets, currencies and pets exactly as they were.
TEST(TradingPets, FailedSwapsChangeNothing) {
    const std::string game = trading_blocks + R"(
[blocks.currency]
version = "1"
[blocks.currency.settings]
max = 100
[blocks.loot]
version = "1"
[blocks.save]
version = "1"
[blocks.pets]
version = "1"
[blocks.trading.settings]
min_minutes = 0
pets = true
[[currencies]]
id = "gems"
max = 100
tradeable = true
[[pets]]
id = "cat"
[[eggs]]
id = "basic_egg"
price = 100
[[loot_entries]]
table = "basic_egg"
item = "cat"
weight = 1
)";
    using Lines = std::vector<OfferedEntry>;
    struct Case {
        const char* name;
        Lines a_gives, b_gives;
        std::string reason;
        bool about_b;
    };
    // The pet line carries a placeholder id that is replaced by the real one below. Bob's two
    // slots are full, so wood has no room. With both limits at 100, his 99 gems can't take 5 more
    // and his 95 coins can't take 10. Eleven wood are more than ann's ten, and two stone more than
    // bob's one; the last is the only missing that is about him.
    const Case cases[] = {
        {"full bag", {{"wood", 3, 0, "item"}}, {}, "full", true},
        {"missing", {{"wood", 11, 0, "item"}}, {}, "missing", false},
        {"pet for coins", {{"pet", 1, 0, "pet"}}, {{"", 5, 0, "coins"}}, "pet_coins", false},
        {"gems past their max", {{"gems", 5, 0, "currency"}}, {}, "full", true},
        {"coins past the wallet max", {{"", 10, 0, "coins"}}, {}, "full", true},
        {"an undeclared currency", {{"pearls", 1, 0, "currency"}}, {}, "untradable", false},
        {"the receiver's wood for nothing", {}, {{"stone", 2, 0, "item"}}, "missing", true},
    };
    for (const Case& c : cases) {
        EconomyWorld w(game);
        const ScriptId ann = w.join();
        const ScriptId bob = w.join({2, 0.91f, 0}, "bob");
        ASSERT_TRUE(write_inventory(w.world, ann, bar_of({{"wood", 10}}, 2)));
        ASSERT_TRUE(write_inventory(w.world, bob, bar_of({{"rock", 1}, {"stone", 1}}, 2)));
        set_wallet_balance(w.world, ann, 50);
        set_wallet_balance(w.world, bob, 95);
        set_named_balance(w.world, ann, "gems", 10);
        set_named_balance(w.world, bob, "gems", 99);
        const std::int64_t cat =
            testing::int_result(w.call("pets", "give", {Value::entity(ann), Value::string("cat")}));
        Lines a_gives = c.a_gives;
        for (OfferedEntry& line : a_gives) {
            if (line.kind == "pet") line.id = std::to_string(cat);
        }
        // Takes the raw values of everything a swap could move, for both players. A swap that took
        // from one side before finding the other full would differ here even if the reason were
        // right.
        const auto dump = [&] {
            std::vector<ValueList> out;
            for (const ScriptId p : {ann, bob}) {
                for (const char* kind : {"Inventory", "Wallet", "Resources", "PetCollection"})
                    out.push_back(w.values(p, kind));
            }
            return out;
        };
        const auto before = dump();
        w.world.events.clear();
        using R = std::optional<std::pair<std::string_view, ScriptId>>;
        EXPECT_EQ(settle_trade(w.world, ann, bob, a_gives, c.b_gives),
                  (R{{c.reason, c.about_b ? bob : ann}}))
            << c.name;
        EXPECT_EQ(dump(), before) << c.name;
        // No event may be left either: one that told of a change which was then undone would
        // mislead whoever listens to it.
        EXPECT_TRUE(w.world.events.empty()) << c.name;
    }
}

// Random streams of trading calls, gifts, bag changes, time and leaves over three players, one
// of them restored from random trading keys: nothing crashes and nothing is made or lost.
TEST(TradingRandom, CallsGiftsAndLeavesConserveEverything) {
    // The seed is fixed and this generator gives the same numbers on every platform, so a failing
    // run can be repeated by its number.
    std::mt19937 engine(11);
    for (int run = 0; run < 40; ++run) {
        std::vector<std::uint8_t> bytes(1200);
        // The low byte of each number is kept. The 1200 bytes are the whole input of one run, from
        // which the driver takes its choices.
        for (auto& b : bytes) b = static_cast<std::uint8_t>(engine());
        EXPECT_TRUE(testing::trading_drive(bytes.data(), bytes.size())) << "run " << run;
    }
}

// A made settings struct is the block's settings as declared: every member initialiser is its
// field's default (`max_offer` and `confirm_seconds` were once 0, outside their ranges).
TEST(MadeSettings, Trading) { EXPECT_EQ(TradingSettings{}, trading_settings_table().defaults()); }

}  // namespace
}  // namespace morva::blocks
