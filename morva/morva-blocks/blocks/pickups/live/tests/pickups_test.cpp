// The pickups block: spawning with its limits and owner window, taking whole or in part, and the
// per-tick pull over real physics (reach, nearest player, walls, owners, no-room notices,
// expiry).
#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/pickups/live/pickup_items.h"
#include "morva/morva-blocks/blocks/pickups/pickups_settings.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/live/tests/starter_settings.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {
namespace {

using testing::EconomyWorld;
using testing::error_of;

// The hand-written reads the settings table replaced, kept to check that both read alike.
PickupsSettings former_pickups_settings(std::span<const Value> settings) {
    // Reads by position, so the indexes must follow the order in which the settings are declared.
    // Each fallback stands in for a missing value, and the limit is raised to at least 1.
    return {float_of(item_at(settings, 0), 3),
            bool_of(item_at(settings, 1), true),
            float_of(item_at(settings, 2), 60),
            std::max<std::int64_t>(int_of(item_at(settings, 3), 300), 1),
            float_of(item_at(settings, 4), 5),
            bool_of(item_at(settings, 5), true),
            bool_of(item_at(settings, 6), true)};
}

// The table holds the pull, the lifetime, the pickup limit and the owner's wait to their
// declared ranges, where the former reads held only the limit and only from below.
TEST(PickupsSettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    const auto starters = testing::starter_settings("pickups");
    // With no starters the comparison below would have less to compare and could pass unnoticed.
    ASSERT_FALSE(starters.empty());
    testing::expect_readers_agree(pickups_settings_table(), former_pickups_settings,
                                  {"magnet", "lifetime", "max_pickups", "owner_seconds"}, starters);
}

// Inventory and currency are always included, as the tests read item bars and wallets.
std::string pickup_blocks(const std::string& settings = "") {
    std::string text =
        "[blocks.inventory]\nversion = \"1\"\n[blocks.currency]\nversion = \"1\"\n"
        "[blocks.pickups]\nversion = \"1\"\n";
    // The settings come last, so the text may also open further tables of its own;
    // `OwnersAndVisitors` uses this to add the places block.
    if (!settings.empty()) text += "[blocks.pickups.settings]\n" + settings + "\n";
    return text;
}

struct PickupWorld : EconomyWorld {
    explicit PickupWorld(const std::string& settings = "")
        : EconomyWorld(pickup_blocks(settings)) {}

    /// The point pickups fly to for this player.
    schema::Vec3 target(ScriptId player) {
        // Half a metre below the player's position: a player at y = 0.91 is flown to at y = 0.41.
        // The distances in these tests are measured from here.
        const schema::Vec3 p = *world::position_of(world, player);
        return {p.x, p.y - 0.5f, p.z};
    }
    ScriptId drop(std::string item, std::int64_t count, schema::Vec3 at,
                  std::optional<ScriptId> owner = std::nullopt) {
        auto made = spawn_pickup(world, std::move(item), count, at, owner);
        if (!made) {
            ADD_FAILURE() << made.error();
            // The gtest `ASSERT_` macros return void and can't be used in a function that gives a
            // value, so a failed spawn is recorded and the run stopped.
            std::abort();
        }
        return *made;
    }
    bool exists(ScriptId id) const { return world::entity_exists(world, id); }
    // Sets the clock without running any systems, so each test decides when a pass happens.
    // Rounding matters where the product falls just short of a whole tick: at 30 Hz, 59.9 s is
    // tick 1797.
    void at_second(double seconds) {
        world.tick = static_cast<std::uint32_t>(std::lround(seconds * world.tick_hz));
    }
    // Sums over all entries, as one item may fill several slots.
    std::int64_t held(ScriptId player, const std::string& item) {
        std::int64_t n = 0;
        for (const auto& [id, count] : inventory_items(world, player)) n += id == item ? count : 0;
        return n;
    }
};

schema::Vec3 plus(schema::Vec3 a, float dx, float dy, float dz) {
    return {a.x + dx, a.y + dy, a.z + dz};
}

TEST(Pickups, SpawnArgumentsAndTheOwnerWindow) {
    PickupWorld w;
    const Value at = Value::vec3(0, 1, 0);
    EXPECT_EQ(error_of(w.call("pickups", "spawn", {Value::string("gem"), Value::integer(0), at})),
              "a pickup holds at least 1, not 0");
    EXPECT_EQ(error_of(w.call("pickups", "spawn", {Value::string("Gem"), Value::integer(1), at})),
              "\"Gem\" is not an item name ([a-z0-9_], 1 to 32 bytes)");
    // An owner that is no joined player owns nothing, yet starts the window.
    w.at_second(10);
    auto made = w.call("pickups", "spawn",
                       {Value::string("gem"), Value::integer(2), at, Value::entity(999)});
    ASSERT_TRUE(made && *made);
    const auto record = read_pickup(w.world, *(*made)->as_entity()->id);
    EXPECT_EQ(record->owner, std::nullopt);
    // Spawned at 10 s under the default settings: the 5 s owner window ends at 15 and the 60 s
    // lifetime at 70.
    EXPECT_DOUBLE_EQ(record->free_at, 15);
    EXPECT_DOUBLE_EQ(record->expires, 70);
}

TEST(Pickups, SpawningPastTheLimitRemovesTheOldest) {
    // A lifetime of 0 turns expiry off, so a missing pickup can only have gone because of the
    // limit.
    PickupWorld w("max_pickups = 3\nlifetime = 0");
    const ScriptId a = w.drop("gem", 1, {0, 1, 0});
    const ScriptId b = w.drop("gem", 1, {0, 1, 0});
    const ScriptId c = w.drop("gem", 1, {0, 1, 0});
    const ScriptId d = w.drop("gem", 1, {0, 1, 0});
    EXPECT_EQ(pickup_ids(w.world), (std::vector<ScriptId>{b, c, d}));
    EXPECT_DOUBLE_EQ(read_pickup(w.world, d)->expires, 0);
    (void)a;
}

TEST(Pickups, CollectTakesWhatFitsAndHonoursTheWindow) {
    PickupWorld w;
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({5, 0.91f, 0}, "bob");
    // Ann's bar has room for 3 gems.
    InventoryState bar = empty_bar(5);
    for (std::size_t i = 0; i < 5; ++i) {
        // One slot holds 996 gems of a stack of 999, and the rocks occupy the other four, so
        // exactly 3 more gems fit.
        bar.items[i] = i == 0 ? "gem" : "rock";
        bar.counts[i] = i == 0 ? 996 : 1;
    }
    ASSERT_TRUE(write_inventory(w.world, ann, bar));
    // Far from both players on purpose: `collect_pickup` has no reach check, which belongs to the
    // per-tick pass.
    const ScriptId gems = w.drop("gem", 5, {50, 1, 50}, bob);
    EXPECT_FALSE(collect_pickup(w.world, gems, ann));  // Bob's for 5 s
    // The window ends at exactly 5 s, not after it.
    w.at_second(5);
    w.world.events.clear();
    EXPECT_TRUE(collect_pickup(w.world, gems, ann));
    // Of the 5 gems, 3 went into the bar and 2 stay in the same pickup.
    EXPECT_EQ(read_pickup(w.world, gems)->count, 2);
    EXPECT_EQ(w.events("pickups").back().payload,
              (ValueList{Value::entity(ann), Value::string("gem"), Value::integer(3)}));
    // The fields are item, count, seq and full; seq is 1 because the refused attempt wrote no
    // entry.
    EXPECT_EQ(pickup_feed_of(w.world, ann), (PickupFeedEntry{"gem", 3, 1, false}));
    // Nothing fits any more: the pickup stays and nothing is said.
    w.world.events.clear();
    // `Full` notices come from the per-tick pass, so a direct call that takes nothing stays
    // silent.
    EXPECT_FALSE(collect_pickup(w.world, gems, ann));
    EXPECT_TRUE(w.events("pickups").empty());
    // Coins go to the wallet; the whole pickup goes.
    const ScriptId coins = w.drop("coin", 7, {50, 1, 50});
    EXPECT_TRUE(bool(w.call("pickups", "collect", {Value::entity(bob), Value::entity(coins)})));
    EXPECT_EQ(wallet_balance(w.world, bob), 7);
    EXPECT_FALSE(w.exists(coins));
    EXPECT_EQ(
        error_of(w.call("pickups", "collect", {Value::entity(bob), Value::entity(std::nullopt)})),
        "argument 2: expected a pickup");
}

// Reach: taken within 1.5 m of the target point, pulled by min(8 / tick rate, d) beyond it.
TEST(Pickups, TakenWithinReachPulledBeyondIt) {
    PickupWorld w;
    const ScriptId ann = w.join();
    const schema::Vec3 t = w.target(ann);
    // Three distances around the limits: exactly 1.5 m is still taken, 1.5001 m is only pulled,
    // and 3.01 m lies just outside the default 3 m pull.
    const ScriptId close = w.drop("gem", 1, plus(t, 1.5f, 0, 0));
    const ScriptId beyond = w.drop("gem", 1, plus(t, 0, 0, 1.5001f));
    const ScriptId out = w.drop("gem", 1, plus(t, 0, 0, -3.01f));
    collect_pickups(w.world);
    EXPECT_FALSE(w.exists(close));
    ASSERT_TRUE(w.exists(beyond));
    // One tick at 30 Hz moves it 8 / 30, about 0.267 m, so its offset falls from 1.5001 to about
    // 1.233 m. It is not taken in the same pass, although it now lies within reach.
    EXPECT_NEAR(world::position_of(w.world, beyond)->z, t.z + 1.5001f - 8.0f / 30, 1e-4);
    EXPECT_EQ(*world::position_of(w.world, out), plus(t, 0, 0, -3.01f));
    EXPECT_EQ(w.held(ann, "gem"), 1);
}

TEST(Pickups, TheNearestPlayerTakesItTiesToTheLowerId) {
    // Without the pull, items within 1.5 m are still taken, so the result depends only on who is
    // nearest.
    PickupWorld w("magnet = 0");
    const ScriptId ann = w.join({-1, 0.91f, 0}, "ann");
    const ScriptId bob = w.join({1, 0.91f, 0}, "bob");
    const schema::Vec3 between = {0, w.target(ann).y, 0};
    // This gem is 1 m from both players and goes to Ann, who has the lower id. The next is 1.5 m
    // from Ann and 0.5 m from Bob, so it goes to Bob although Ann could reach it too.
    w.drop("gem", 1, between);
    w.drop("gem", 1, plus(between, 0.5f, 0, 0));
    collect_pickups(w.world);
    EXPECT_EQ(w.held(ann, "gem"), 1);
    EXPECT_EQ(w.held(bob, "gem"), 1);
}

TEST(Pickups, AWallStopsPullTakeAndNotice) {
    PickupWorld w;
    const ScriptId ann = w.join();
    const schema::Vec3 t = w.target(ann);
    // The gem lies 1.2 m away, well within taking distance, so only the wall between it and the
    // player can stop the take.
    w.part(plus(t, 0, 0, -0.6f), {3, 3, 0.2f});
    const ScriptId gem = w.drop("gem", 1, plus(t, 0, 0, -1.2f));
    collect_pickups(w.world);
    EXPECT_TRUE(w.exists(gem));
    EXPECT_EQ(*world::position_of(w.world, gem), plus(t, 0, 0, -1.2f));
    EXPECT_TRUE(w.events("pickups").empty());
}

TEST(Pickups, AFullBagHearsOfItEveryTwoSecondsAndIsNotPulledTo) {
    PickupWorld w;
    const ScriptId ann = w.join();
    InventoryState full = empty_bar(5);
    for (std::size_t i = 0; i < 5; ++i) {
        // Every slot is a full stack of another item, so not even one gem fits.
        full.items[i] = "rock";
        full.counts[i] = 999;
    }
    ASSERT_TRUE(write_inventory(w.world, ann, full));
    const schema::Vec3 t = w.target(ann);
    const ScriptId gem = w.drop("gem", 1, plus(t, 1, 0, 0));
    // Inside the 3 m pull but outside the 1.5 m reach: it must neither move nor cause a notice.
    const ScriptId far = w.drop("gem", 1, plus(t, 2.5f, 0, 0));
    int notices = 0;
    // The first notice comes at 1 s; 1.5 s and 2.9 s fall within the 2 s pause, 3 s is exactly at
    // its end, and 4 s is within the next one.
    for (double s : {1.0, 1.5, 2.9, 3.0, 4.0}) {
        w.at_second(s);
        // Cleared before each pass so that the count below adds only that pass's events.
        w.world.events.clear();
        collect_pickups(w.world);
        notices += static_cast<int>(w.events("pickups").size());
    }
    EXPECT_EQ(notices, 2);  // at 1 s and at 3 s
    EXPECT_EQ(pickup_feed_of(w.world, ann), (PickupFeedEntry{"gem", 0, 2, true}));
    EXPECT_EQ(*world::position_of(w.world, gem), plus(t, 1, 0, 0));
    EXPECT_EQ(*world::position_of(w.world, far), plus(t, 2.5f, 0, 0));
}

// Another player's pickup is not taken inside its window, and a visitor in another player's
// place takes none.
TEST(Pickups, OwnersAndVisitors) {
    PickupWorld w("[blocks.places]\nversion = \"1\"\n");
    const ScriptId ann = w.join({-5, 0.91f, 0}, "ann");
    const ScriptId bob = w.join({1, 0.91f, 0}, "bob");
    const schema::Vec3 t = w.target(bob);
    // Placed right at Bob's target point while Ann stands 6 m away, so only the owner window keeps
    // Bob from taking it.
    const ScriptId annes = w.drop("gem", 1, t, ann);
    collect_pickups(w.world);
    EXPECT_TRUE(w.exists(annes));
    EXPECT_EQ(w.held(bob, "gem"), 0);

    const auto ann_key = world::player_entry(w.world, ann)->first;
    // Puts Bob into a phase under Ann's key, which makes him a visitor there; the assertion below
    // confirms this before the test relies on it.
    world::set_phase(w.world, bob, "main", ann_key, 0);
    ASSERT_TRUE(world::is_visitor(w.world, bob));
    // Has no owner, so a refusal can't come from the owner window. Both the pass and the direct
    // call must refuse the visitor.
    const ScriptId free = w.drop("gem", 1, t);
    collect_pickups(w.world);
    EXPECT_TRUE(w.exists(free));
    EXPECT_FALSE(collect_pickup(w.world, free, bob));
    EXPECT_EQ(w.held(bob, "gem"), 0);
}

TEST(Pickups, ExpiryAndAutoOff) {
    PickupWorld w("lifetime = 60\nauto = false");
    const ScriptId ann = w.join();
    const ScriptId gem = w.drop("gem", 1, w.target(ann));
    w.at_second(59.9);
    collect_pickups(w.world);
    // The player stands within reach, so this also shows that nothing is taken while `auto` is
    // off.
    EXPECT_TRUE(w.exists(gem));  // auto off: not taken
    EXPECT_EQ(w.held(ann, "gem"), 0);
    // Expiry is due at exactly 60 s and runs even with `auto` off.
    w.at_second(60);
    collect_pickups(w.world);
    EXPECT_FALSE(w.exists(gem));
}

}  // namespace
}  // namespace morva::blocks
