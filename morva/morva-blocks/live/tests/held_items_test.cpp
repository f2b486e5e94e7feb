// Held items: the model a figure shows (pin, weapon model, item models) stamped into `Holding`,
// equip, attack and reload motions with their times, and the `hold` call.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/stock3d/live/held_items.h"
#include "morva/morva-blocks/blocks/weapons/live/firing.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/runtime/combat_reads.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;

// Plays calls and shots into a small world and reads the result back through `holding_now`. The
// first test changes the model with `give` and `hold`; the second fires, passes the queued events
// to `held_on_events`, then lets `stamp_held` replace the attack with a reload. Start times follow
// `world.tick` at 30 ticks a second.
const std::string game =
    "[blocks.health]\nversion = \"1\"\n[blocks.weapons]\nversion = \"1\"\n"
    "[blocks.stock3d]\nversion = \"1\"\n"
    "[blocks.weapons.settings]\nweapons = [\"pistol\"]\nmodels = [\"blaster\"]\nrate = [4]\n"
    "ammo = [1]\n";

Value e(ScriptId id) { return Value::entity(id); }

TEST(HeldItems, PinOutranksTheWeaponAndEquipRestarts) {
    EconomyWorld w(game);
    const ScriptId ann = w.join();
    world::run_block_systems(w.world, 0);
    EXPECT_FALSE(holding_now(w.world, ann));  // nothing to hold: nothing written
    ASSERT_TRUE(bool_result(w.call("weapons", "give", {e(ann), Value::string("pistol")})));
    // Longer than a held model may be: of these 100 characters the first 64 are kept.
    const std::string long_model(100, 'm');
    EXPECT_TRUE(bool_result(w.call("stock3d", "hold", {e(ann), Value::string(long_model)})));
    ASSERT_TRUE(holding_now(w.world, ann));
    EXPECT_EQ(holding_now(w.world, ann)->model, std::string(64, 'm'));
    w.world.tick = 30;
    // After this call the pin no longer wins, so the weapon's `blaster` shows, and the change of
    // model restarts the equip motion (act 1) at tick 30 / 30 = 1 s.
    EXPECT_TRUE(bool_result(w.call("stock3d", "hold", {e(ann), Value::string("")})));
    const auto held = holding_now(w.world, ann);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->model, "blaster");
    EXPECT_EQ(held->act, 1);
    EXPECT_EQ(held->at, 1);
    EXPECT_EQ(held->n, 0u);
    // A call without an entity answers false; it doesn't fail.
    EXPECT_FALSE(bool_result(w.call("stock3d", "hold", {Value::entity(std::nullopt), Value::string("x")})));
}

TEST(HeldItems, ShotsAttackAndReloadsShow) {
    EconomyWorld w(game);
    const ScriptId ann = w.join();
    ASSERT_TRUE(bool_result(w.call("weapons", "give", {e(ann), Value::string("pistol")})));
    w.world.tick = 300;  // 10 s
    world::run_block_systems(w.world, 0);
    // Leaves only the shot's own events for `held_on_events`.
    w.world.events.clear();
    ASSERT_TRUE(weapons::fire_weapon(w.world, ann));  // empties the magazine: reload 1.5 s
    held_on_events(w.world, w.world.events);
    auto held = holding_now(w.world, ann);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->act, 2);
    // The attack lasts one shot interval: 1 / rate 4 = 0.25 s.
    EXPECT_FLOAT_EQ(held->span, 0.25f);
    EXPECT_EQ(held->n, 1u);
    stamp_held(w.world, ann);
    held = holding_now(w.world, ann);
    EXPECT_EQ(held->act, 3);
    EXPECT_EQ(held->at, 10);
    EXPECT_FLOAT_EQ(held->span, 1.5f);
    w.world.tick = 315;  // 10.5 s: the reload motion keeps its start
    stamp_held(w.world, ann);
    EXPECT_EQ(holding_now(w.world, ann)->at, 10);
    // The shot alone raised `n`; starting and continuing the reload leave it at 1.
    EXPECT_EQ(holding_now(w.world, ann)->n, 1u);
}

}  // namespace
}  // namespace morva::blocks
