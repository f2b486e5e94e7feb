// The commerce block's purchases: the product list's rules, prompts, completions honoured once
// per receipt (also across a rebuilt world), the dev store's own-prompt completion, grants and
// passes.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/commerce/live/commerce_flows.h"
#include "morva/morva-blocks/blocks/commerce/live/commerce_state.h"
#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/tests/event_texts.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;

// Each list is read by product position. "watch" is an ad, so its price of 1 is ignored; "free"
// sits at position 6, past the end of `prices`, and so has no price. "cash" at position 5 grants
// 250 of "coin", and "vip" and "watch" grant nothing.
const std::string commerce_blocks = R"(
[blocks.inventory]
version = "1"
[blocks.currency]
version = "1"
[blocks.commerce]
version = "1"
[blocks.commerce.settings]
products = ["gems", "vip", "watch", "Bad one", "gems", "cash", "free"]
names = ["Gem pack", "", "", "", "Again", "Cash"]
prices = [10, 50, 1, 5, 7, 20]
kinds = ["", "pass", "ad", "", "", ""]
grants = ["gem", "", "", "", "", "coin"]
amounts = [3, 1, 1, 1, 1, 250]
)";

// The hand-written reader the settings table replaced, kept to check that both read alike.
CommerceSettings former_commerce_settings(std::span<const Value> values) {
    // A value that is missing or not a list gives an empty vector, the same as a setting left out.
    auto ints = [&](std::size_t at) {
        std::vector<std::int64_t> out;
        const Value* list = item_at(values, at);
        if (list && list->as_list()) {
            for (const Value& v : *list->as_list()) out.push_back(int_of(&v));
        }
        return out;
    };
    auto texts = [&](std::size_t at) { return list_texts(item_at(values, at)); };
    // The indexes follow the member order of `CommerceSettings`; `prices` (2) and `amounts` (5)
    // are the two integer lists.
    return {texts(0), texts(1), ints(2), texts(3), texts(4), ints(5), texts(6)};
}

TEST(CommerceSettingsRead, TheTableReadsAsTheFormerReader) {
    testing::expect_readers_agree(commerce_settings_table(), former_commerce_settings);
}

// Reduces events to their names so that a test can compare which were emitted and in what order,
// without their payloads.
std::vector<std::string> names_of(const world::World& world,
                                  const std::vector<BlockEvent>& events) {
    std::vector<std::string> out;
    for (const BlockEvent& e : events) out.push_back(world::testing::event_name(world, e));
    return out;
}

TEST(Commerce, ProductsKeepTheirPositionsAndTheFirstIdWins) {
    EconomyWorld w(commerce_blocks);
    // Calls the list builder on the settings read from the world, so the dropping rules are tested
    // apart from prompts. "cash" ends up fourth but still takes its name and price from position
    // 5.
    const std::vector<Product> products = commerce_products(
        commerce_settings_table().read(world::block_settings(w.world, "commerce")));
    // "Bad one" is no id, the second "gems" repeats, "free" has no price.
    EXPECT_EQ(products, (std::vector<Product>{{"gems", "Gem pack", 10, ProductClass::plain},
                                              {"vip", "vip", 50, ProductClass::pass},
                                              {"watch", "watch", 0, ProductClass::ad},
                                              {"cash", "Cash", 20, ProductClass::plain}}));
    EXPECT_TRUE(commerce_on(w.world));
    EconomyWorld bare("[blocks.inventory]\nversion = \"1\"\n");
    EXPECT_FALSE(commerce_on(bare.world));
}

TEST(Commerce, PromptWritesThePromptOrRefuses) {
    EconomyWorld w(commerce_blocks);
    const ScriptId ann = w.join();
    for (int i = 0; i < 3; ++i) w.step();
    const Value p = Value::entity(ann);
    EXPECT_TRUE(bool_result(w.call("commerce", "prompt", {p, Value::string("watch")})));
    // Values come in field order: product, name, price, pass, nonce, ad. The name falls back to
    // the id because its entry is empty, and the nonce is the current tick.
    EXPECT_EQ(
        w.values(ann, "PurchasePrompt"),
        (ValueList{Value::string("watch"), Value::string("watch"), Value::integer(0),
                   Value::boolean(false), Value::integer(w.world.tick), Value::boolean(true)}));
    EXPECT_FALSE(bool_result(w.call("commerce", "prompt", {p, Value::string("nothing")})));
    // "free" was dropped from the product list for want of a price, so it is refused just like an
    // unknown id.
    EXPECT_FALSE(bool_result(w.call("commerce", "prompt", {p, Value::string("free")})));

    // A bar that cannot take one more gem refuses the gem pack.
    InventoryState full = empty_bar(5);
    // Every slot holds another item, so there is neither a gem stack to add to nor an empty slot.
    for (std::string& item : full.items) item = "rock";
    full.counts.assign(5, 1);
    ASSERT_TRUE(write_inventory(w.world, ann, full));
    EXPECT_FALSE(bool_result(w.call("commerce", "prompt", {p, Value::string("gems")})));

    // An owned pass is not offered again.
    EXPECT_TRUE(bool_result(w.call("commerce", "prompt", {p, Value::string("vip")})));
    // The prompt accepted just above shows that the full bar doesn't block "vip", which grants
    // nothing. Ownership is all that changes here, so it must be what turns the next prompt away.
    mark_owned(w.world, ann, "vip");
    EXPECT_TRUE(bool_result(w.call("commerce", "owns", {p, Value::string("vip")})));
    EXPECT_FALSE(bool_result(w.call("commerce", "prompt", {p, Value::string("vip")})));
    // An entity that isn't a player is an error from reading the argument, not a false result like
    // the refusals above.
    EXPECT_EQ(error_of(w.call("commerce", "prompt", {Value::entity(99), Value::string("vip")})),
              "entity 99 is not a player");
}

TEST(Commerce, TheDevStoreCompletesTheSendersOwnPromptOnce) {
    EconomyWorld w(commerce_blocks);
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({3, 0.91f, 0}, "bob");
    w.step();
    ASSERT_TRUE(
        bool_result(w.call("commerce", "prompt", {Value::entity(ann), Value::string("gems")})));
    // Read before the completion, which removes the prompt; the receipt checked further down is
    // rebuilt from it.
    const std::int64_t nonce = *w.values(ann, "PurchasePrompt")[4].as_int();
    // Bob has no prompt of his own; Ann's is not his to complete.
    EXPECT_FALSE(confirm_purchase(w.world, bob, "gems"));
    // Ann does have a prompt, but it is for "gems", so naming another product must not complete
    // it.
    EXPECT_FALSE(confirm_purchase(w.world, ann, "cash"));
    w.world.events.clear();
    // Goes through the bound service instead of the free function, which also checks that
    // `bind_commerce` registered it.
    EXPECT_TRUE(block_behaviours().host.commerce.confirm_purchase(w.world, ann, "gems"));
    EXPECT_TRUE(w.values(ann, "PurchasePrompt").empty());
    const auto events = w.events("commerce");
    EXPECT_EQ(names_of(w.world, events), (std::vector<std::string>{"Purchased", "Granted"}));
    // The count is 3, the first entry of `amounts`, since the whole pack fits into the empty bar.
    EXPECT_EQ(events[1].payload, (ValueList{Value::entity(ann), Value::string("gems"),
                                            Value::string("gem"), Value::integer(3)}));
    EXPECT_TRUE(commerce_state(w.world)->receipts.contains(fmt::format("dev:{}:{}", ann, nonce)));
    // The same receipt again gives nothing.
    w.world.events.clear();
    EXPECT_EQ(complete_purchase(w.world, ann, "gems", fmt::format("dev:{}:{}", ann, nonce)),
              PurchaseOutcome::AlreadyHeld);
    // Fails for a different reason than the line above: the prompt is gone, so no receipt is even
    // tried.
    EXPECT_FALSE(confirm_purchase(w.world, ann, "gems"));
    EXPECT_TRUE(w.events("commerce").empty());
}

TEST(Commerce, CompletionsGrantWhatFitsAndPasses) {
    // The wallet limit of 100 is below the 250 that "cash" grants, which forces a partial grant.
    EconomyWorld w("[blocks.currency.settings]\nmax = 100\n" + commerce_blocks);
    const ScriptId ann = w.join();
    ASSERT_TRUE(
        bool_result(w.call("commerce", "prompt", {Value::entity(ann), Value::string("gems")})));
    w.world.events.clear();
    // Another product completes under its own receipt and leaves the prompt.
    EXPECT_EQ(complete_purchase(w.world, ann, "cash", "r1"), PurchaseOutcome::Granted);
    EXPECT_FALSE(w.values(ann, "PurchasePrompt").empty());
    EXPECT_EQ(wallet_balance(w.world, ann), 100);
    EXPECT_EQ(w.events("commerce").back().payload[3], Value::integer(100));  // what fitted
    EXPECT_EQ(complete_purchase(w.world, ann, "vip", "r2"), PurchaseOutcome::Granted);
    // A new receipt makes this a purchase of its own, so `Purchased` comes again, but the pass is
    // already in the set and `Owned` does not.
    EXPECT_EQ(complete_purchase(w.world, ann, "vip", "r3"), PurchaseOutcome::Granted);
    // "cash" gives the first two events, "vip" under r2 the next two and under r3 the last. "vip"
    // has no `Granted` because it grants no item or currency.
    EXPECT_EQ(
        names_of(w.world, w.events("commerce")),
        (std::vector<std::string>{"Purchased", "Granted", "Purchased", "Owned", "Purchased"}));
    // Each refusal says which it was and records nothing; the block call is the same function.
    struct Case {
        ScriptId player;
        const char* product;
        const char* receipt;
        PurchaseOutcome outcome;
    };
    // The third case is wrong in both product and player and shows that the product is checked
    // first. The last one reuses r2, honoured for "vip", with "cash": a receipt counts once
    // whatever product it is presented for.
    for (const Case& c : {Case{ann, "nothing", "r4", PurchaseOutcome::UnknownProduct},
                          Case{77, "cash", "r5", PurchaseOutcome::NotAPlayer},
                          Case{77, "nothing", "r5", PurchaseOutcome::UnknownProduct},
                          Case{ann, "cash", "r2", PurchaseOutcome::AlreadyHeld}}) {
        w.world.events.clear();
        EXPECT_EQ(block_behaviours().host.commerce.complete_purchase(w.world, c.player, c.product,
                                                                     c.receipt),
                  c.outcome)
            << c.product << " " << c.receipt;
        EXPECT_TRUE(w.events("commerce").empty()) << c.product;
    }
    // r1, r2 and r3 remain; the refused r4 and r5 were not recorded.
    EXPECT_EQ(commerce_state(w.world)->receipts.size(), 3u);
}

TEST(Commerce, PassesGrantedOncePerStayAndDroppedOnLeaving) {
    EconomyWorld w(commerce_blocks);
    const ScriptId ann = w.join();
    // One pass, one plain product and one unknown id: only the pass may be recorded.
    const std::vector<std::string> owned = {"vip", "gems", "nothing"};
    grant_products(w.world, ann, owned);
    grant_products(w.world, ann, owned);
    // One event for two calls, because the second finds the pass already in the set.
    EXPECT_EQ(names_of(w.world, w.events("commerce")), std::vector<std::string>{"Owned"});
    // Leaving runs the block's `player_left` hook, which erases the player's whole entry; that is
    // why the map itself is expected to be empty, and not just the set inside it.
    world::leave_player(w.world, world::player_entry(w.world, ann)->first);
    EXPECT_FALSE(owns_product(w.world, ann, "vip"));
    EXPECT_TRUE(commerce_state(w.world)->owned.empty());
}

TEST(Commerce, HonouredReceiptsOutliveARebuiltWorld) {
    EconomyWorld old(commerce_blocks);
    const ScriptId ann = old.join();
    ASSERT_EQ(complete_purchase(old.world, ann, "cash", "r9"), PurchaseOutcome::Granted);
    // A separate world with the same settings starts without receipts, so what it knows of r9 can
    // come only from the hooks run below.
    EconomyWorld rebuilt(commerce_blocks);
    const ScriptId again = rebuilt.join();
    // Runs every registered carry-over hook, so the test also fails if `carry_receipts` is not
    // bound.
    for (const auto& carry_over : block_behaviours().host.carry_overs) {
        carry_over(old.world, rebuilt.world);
    }
    EXPECT_EQ(complete_purchase(rebuilt.world, again, "cash", "r9"), PurchaseOutcome::AlreadyHeld);
    // A fresh receipt still works, which shows that r9 was refused for its receipt and not for the
    // player or the product.
    EXPECT_EQ(complete_purchase(rebuilt.world, again, "cash", "r10"), PurchaseOutcome::Granted);
}

}  // namespace
}  // namespace morva::blocks
