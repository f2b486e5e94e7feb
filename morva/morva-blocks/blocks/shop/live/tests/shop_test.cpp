// The shop block's purchases: the refusal order (visitor, funds, full), the item given before
// the price is taken and the bag put back whole, free stalls, named-currency prices, `buy`'s
// argument errors, and a press at a stall the player aims at.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/shop/live/shop_purchase.h"
#include "morva/morva-blocks/blocks/shop/shop_settings.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/live/tests/starter_settings.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/tests/event_texts.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;

std::string shop_blocks(const std::string& shop_settings = "", const std::string& more = "") {
    std::string text =
        "[blocks.inventory]\nversion = \"1\"\n[blocks.currency]\nversion = \"1\"\n"
        "[blocks.shop]\nversion = \"1\"\n";
    if (!shop_settings.empty()) text += "[blocks.shop.settings]\n" + shop_settings + "\n";
    return text + more;
}

// The hand-written reader the settings table replaced, kept to check that both read alike.
ShopSettings former_shop_settings(std::span<const Value> values) {
    return {float_of(item_at(values, 0), 4.0), bool_of(item_at(values, 1), true)};
}

// The table holds the reach to its declared range, where the former reader took any number.
TEST(ShopSettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRange) {
    const auto starters = testing::starter_settings("shop");
    ASSERT_FALSE(starters.empty());
    testing::expect_readers_agree(shop_settings_table(), former_shop_settings, {"range"}, starters);
}

struct ShopWorld : EconomyWorld {
    explicit ShopWorld(const std::string& blocks = shop_blocks()) : EconomyWorld(blocks) {}
    ScriptId stall(std::string item, std::int64_t price, std::int64_t count = 1,
                   std::string currency = "", schema::Vec3 at = {0, 1.5f, -2}) {
        return part(at, {1, 1, 1},
                    {{"Shop",
                      {Value::string(std::move(item)), Value::integer(price), Value::integer(count),
                       Value::string(std::move(currency))}}});
    }
    std::vector<std::string> shop_events() {
        std::vector<std::string> out;
        const world::EventHandle refused = event("shop", "Refused");
        for (const BlockEvent& e : events("shop")) {
            out.push_back(world::testing::event_name(world, e));
            if (refused.matches(e)) out.back() += " " + *e.payload[2].as_str();
        }
        return out;
    }
};

TEST(Shop, RefusalOrderAndWhatEachLeaves) {
    struct Case {
        const char* name;
        std::int64_t balance;
        std::int64_t price;
        std::int64_t count;
        std::int64_t room;  // slots left free in the bar
        std::int64_t held;  // gems already in the first free slot
        std::string event;
        std::int64_t balance_after;
        std::int64_t gems_after;
    };
    const std::vector<Case> cases = {
        {"bought", 10, 5, 2, 5, 0, "Bought", 5, 2},
        {"funds", 4, 5, 1, 5, 0, "Refused funds", 4, 0},
        {"free stall", 0, 0, 1, 5, 0, "Bought", 0, 1},
        {"full bag", 10, 5, 1, 0, 0, "Refused full", 10, 0},
        {"room for 6 of 10", 10, 5, 10, 1, 993, "Refused full", 10, 993},
    };
    for (const Case& c : cases) {
        ShopWorld w;
        const ScriptId ann = w.join();
        set_wallet_balance(w.world, ann, c.balance);
        InventoryState bar = empty_bar(5);
        for (std::size_t i = c.room; i < 5; ++i) {
            bar.items[i] = "rock";
            bar.counts[i] = 1;
        }
        if (c.held > 0) {
            bar.items[0] = "gem";
            bar.counts[0] = c.held;
        }
        ASSERT_TRUE(write_inventory(w.world, ann, bar));
        const ScriptId stall = w.stall("gem", c.price, c.count);
        w.world.events.clear();
        EXPECT_EQ(shop_buy(w.world, ann, stall), c.event == "Bought") << c.name;
        EXPECT_EQ(w.shop_events(), std::vector<std::string>{c.event}) << c.name;
        EXPECT_EQ(wallet_balance(w.world, ann), c.balance_after) << c.name;
        std::int64_t gems = 0;
        for (const auto& [item, n] : inventory_items(w.world, ann)) gems += item == "gem" ? n : 0;
        EXPECT_EQ(gems, c.gems_after) << c.name;
        // A refused purchase leaves the bar exactly as it was.
        if (c.event != "Bought") {
            EXPECT_EQ(*read_inventory(w.world, ann), bar) << c.name;
        }
    }
}

TEST(Shop, AFreeStallNeedsNoWalletAndQueuesNoChange) {
    ShopWorld w(shop_blocks());
    auto bob = world::join_player_entity(w.world, "bob");
    ASSERT_TRUE(write_inventory(w.world, bob->second, empty_bar(5)));
    const ScriptId stall = w.stall("gem", 0);
    EXPECT_TRUE(shop_buy(w.world, bob->second, stall));
    EXPECT_EQ(w.shop_events(), std::vector<std::string>{"Bought"});
    EXPECT_TRUE(w.events("currency").empty());
}

TEST(Shop, ANamedCurrencyThePlayerHoldsNoneOfIsNoFunds) {
    ShopWorld w;
    const ScriptId ann = w.join();
    EXPECT_FALSE(shop_buy(w.world, ann, w.stall("gem", 1, 1, "gems")));
    EXPECT_EQ(w.shop_events(), std::vector<std::string>{"Refused funds"});
    w.world.events.clear();
    EXPECT_TRUE(shop_buy(w.world, ann, w.stall("gem", 0, 1, "gems")));
}

// A price that the purchase itself drained (here a bag whose `give` also spends the coins) is
// refused as funds, with the bag put back: never a free purchase.
TEST(Shop, AChargeThatNoLongerCoversPutsTheBagBack) {
    ShopWorld w;
    const ScriptId ann = w.join();
    set_wallet_balance(w.world, ann, 5);
    const InventoryState bar = *read_inventory(w.world, ann);
    for (BlockConfig& config : w.world.blocks) {
        if (config.descriptor.name != "inventory") continue;
        for (BlockFunction& f : config.descriptor.functions) {
            if (f.name != "give") continue;
            auto real = f.view;
            f.view = [real](world::World& world, std::span<const Value> args) {
                set_wallet_balance(world, *args[0].as_entity()->id, 0);
                return real(world, args);
            };
        }
    }
    EXPECT_FALSE(shop_buy(w.world, ann, w.stall("gem", 5)));
    EXPECT_EQ(w.shop_events(), std::vector<std::string>{"Refused funds"});
    EXPECT_EQ(*read_inventory(w.world, ann), bar);
}

// With places, a visitor is refused even at a free stall with room, and `Bought` carries the
// place owner last while `Refused` keeps its three values.
TEST(Shop, VisitorsAreRefusedFirst) {
    ShopWorld w(shop_blocks("", "[blocks.places]\nversion = \"1\"\n"));
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({4, 0.91f, 0}, "bob");
    const auto bob_key = world::player_entry(w.world, bob)->first;
    world::set_phase(w.world, ann, "main", bob_key, 0);
    world::set_phase(w.world, bob, "main", bob_key, 0);
    ASSERT_TRUE(world::is_visitor(w.world, ann));
    const ScriptId stall = w.stall("gem", 0);
    w.world.events.clear();
    EXPECT_FALSE(shop_buy(w.world, ann, stall));
    EXPECT_TRUE(shop_buy(w.world, bob, stall));
    const auto events = w.events("shop");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].payload,
              (ValueList{Value::entity(ann), Value::entity(stall), Value::string("visitor")}));
    EXPECT_EQ(events[1].payload,
              (ValueList{Value::entity(bob), Value::entity(stall), Value::entity(bob)}));
}

TEST(Shop, BuyArgumentErrors) {
    ShopWorld w;
    const ScriptId ann = w.join();
    const ScriptId plain = w.spawn({{"Transform", {}}});
    const Value p = Value::entity(ann);
    EXPECT_EQ(error_of(w.call("shop", "buy", {Value::entity(std::nullopt), Value::entity(plain)})),
              "argument 0: expected a player entity");
    EXPECT_EQ(error_of(w.call("shop", "buy", {p, Value::entity(std::nullopt)})),
              "argument 1: expected a shop entity");
    EXPECT_EQ(error_of(w.call("shop", "buy", {p, Value::entity(plain)})),
              fmt::format("entity {} has no Shop", plain));
    EXPECT_TRUE(bool_result(w.call("shop", "buy", {p, Value::entity(w.stall("gem", 0))})));
}

// A press at the stall the player looks at buys, or with `auto` off opens the shop; the stall
// behind it is not pressed, and neither is one beyond `range`.
TEST(Shop, APressBuysOrOpensTheAimedStall) {
    for (const bool automatic : {true, false}) {
        ShopWorld w(shop_blocks(automatic ? "" : "auto = false"));
        w.ground();
        const ScriptId ann = w.join();
        const auto key = world::player_entry(w.world, ann)->first;
        world::set_player_input(w.world, key, world::ControlInput{});
        w.step();
        const auto ray = world::player_aim_ray(w.world, ann);
        ASSERT_TRUE(ray);
        const schema::Vec3 eye = ray->origin;
        const ScriptId near = w.stall("gem", 0, 1, "", {eye.x, eye.y, eye.z - 3});
        w.stall("gem", 0, 1, "", {eye.x + 0.2f, eye.y, eye.z - 5});  // behind it
        w.world.events.clear();
        shop_press(w.world, ann);
        const auto events = w.events("shop");
        ASSERT_EQ(events.size(), 1u) << automatic;
        EXPECT_TRUE(w.event("shop", automatic ? "Bought" : "Opened").matches(events[0]));
        EXPECT_EQ(events[0].payload, (ValueList{Value::entity(ann), Value::entity(near)}));
        ASSERT_TRUE(world::apply_world_op(w.world, world::op::Destroy{near}));
        w.world.events.clear();
        shop_press(w.world, ann);  // the other stall is 5 m away, past the 4 m range
        EXPECT_TRUE(w.events("shop").empty());
    }
}

// Real interact presses through the world step: the press that goes down buys once, holding it
// buys nothing more, a second press buys again; a spectator-free press at empty air claims
// nothing; the label shown before the press names the stall.
TEST(Shop, RoutedPressesBuyOncePerPress) {
    testing::MechanismWorld w(shop_blocks());
    w.ground();
    const ScriptId ann = w.join();
    const schema::Vec3 at{0, 1.5f, -2.5f};
    const ScriptId stall = w.part(at, {1, 1, 1});
    w.put(stall, "Shop",
          {Value::string("gem"), Value::integer(3), Value::integer(2), Value::string("")});
    w.step();
    set_wallet_balance(w.world, ann, 10);
    w.aim(ann, at);
    w.step();
    EXPECT_EQ(world::first_press_claim(w.world, ann), std::optional<std::string>("Buy 2 gem · 3"));
    w.events.clear();
    auto bought = [&] { return w.payloads("shop", "Bought").size(); };
    w.press(ann, at);
    w.step(3);  // held for three ticks
    EXPECT_EQ(bought(), 1u);
    w.aim(ann, at);
    w.step();
    w.press(ann, at);
    w.step();
    EXPECT_EQ(bought(), 2u);
    EXPECT_EQ(wallet_balance(w.world, ann), 4);
    EXPECT_EQ(w.payloads("shop", "Bought")[0][1], Value::entity(stall));
    // A press at nothing buys nothing.
    w.aim(ann, {0, 5, 5});
    w.step();
    w.press(ann, {0, 5, 5});
    w.step();
    EXPECT_EQ(bought(), 2u);
}

// A made settings struct is the block's settings as declared: every member initialiser is its
// field's default, so code that starts from `ShopSettings{}` reads what a game that sets nothing
// gets.
TEST(MadeSettings, Shop) { EXPECT_EQ(ShopSettings{}, shop_settings_table().defaults()); }

}  // namespace
}  // namespace morva::blocks
