// The presses block over ticks of the real world step: declared actions with cooldowns and
// ground conditions, interaction moves of aimed parts, the press clock they share, and that
// only a player's own press through the world step reaches the block.

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/presses/press_records.h"
#include "morva/morva-blocks/blocks/presses/reads/presses_context.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/tests/event_texts.h"

namespace morva::blocks {
namespace {

using testing::MechanismWorld;

// Three actions: a dash every 2 s, a hop only on the ground, a float only in the air; a move
// with no cooldown.
const std::string k_actions = R"([blocks.presses]
version = "1"
[[actions]]
id = "dash"
cooldown = 2
move = { dash = 12 }
[[actions]]
id = "hop"
when = "grounded"
move = { dash = 3 }
[[actions]]
id = "float"
when = "airborne"
move = { dash = 3 }
[[actions]]
id = "poke"
move = { dash = 1 }
)";

struct ActionScene {
    ActionScene() : w(k_actions) {
        w.ground();
        player = w.join();
        w.actions(player, {"dash", "hop", "float", "poke"});
        w.step();
    }
    // Presses the action (its bit) in the next tick and releases it in the one after.
    void press(std::uint32_t bit) {
        world::ControlInput in;
        in.held_actions = bit;
        w.input(player, in);
        w.step();
        w.input(player, world::ControlInput{});
        w.step();
    }
    // Each "presses" event of the ticks since the last call as "Event id [reason]".
    std::vector<std::string> heard() {
        std::vector<std::string> out;
        const world::EventHandle refused =
            world::find_block_event(w.world.blocks, "presses", "Refused");
        for (const BlockEvent& e : w.events) {
            if (!world::testing::of_block(w.world, e, "presses")) continue;
            std::string line = world::testing::event_name(w.world, e) + " " +
                               read_record<PressPressed>(e.payload).id;
            if (refused.matches(e)) line += " " + read_record<PressRefused>(e.payload).reason;
            out.push_back(line);
        }
        w.events.clear();
        return out;
    }
    MechanismWorld w;
    ScriptId player = 0;
};

TEST(Presses, ACooldownRefusesUntilTheReadyTimeExactly) {
    ActionScene s;
    s.press(1);
    EXPECT_EQ(s.heard(), std::vector<std::string>{"Pressed dash"});
    // The dash pushed the player along its aim (-z at yaw 0).
    const auto pushes = world::pushes_of(s.w.world, s.player);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_LT(pushes[0].velocity.z, 0);
    const std::vector<PressClockItem> clock = press_clock_of(s.w.world, s.player);
    ASSERT_EQ(clock.size(), 1u);
    // Ready 2 s after the press tick: 40 ticks at 20 a second.
    const std::uint32_t ready_tick = static_cast<std::uint32_t>(std::lround(clock[0].ready * 20));
    while (s.w.world.tick + 2 < ready_tick) s.w.step();
    s.press(1);  // two ticks before the ready time, released the tick after
    EXPECT_EQ(s.heard(), std::vector<std::string>{"Refused dash cooldown"});
    ASSERT_EQ(s.w.world.tick, ready_tick);
    s.press(1);  // at the ready time exactly
    EXPECT_EQ(s.heard(), std::vector<std::string>{"Pressed dash"});
}

TEST(Presses, NoCooldownNeverEntersTheClockAndAPressDropsExpiredItems) {
    ActionScene s;
    for (int i = 0; i < 3; ++i) s.press(8);
    EXPECT_EQ(s.heard(),
              (std::vector<std::string>{"Pressed poke", "Pressed poke", "Pressed poke"}));
    EXPECT_TRUE(press_clock_of(s.w.world, s.player).empty());
    s.press(1);
    EXPECT_EQ(press_clock_of(s.w.world, s.player).size(), 1u);
    s.w.step(45);  // the dash's cooldown has run out
    s.press(8);
    EXPECT_TRUE(press_clock_of(s.w.world, s.player).empty());
}

TEST(Presses, GroundConditionsFollowTheMovementState) {
    ActionScene s;
    s.press(2 | 4);
    EXPECT_EQ(s.heard(), (std::vector<std::string>{"Pressed hop", "Refused float when"}));
    world::teleport_player(s.w.world, s.player, {0, 8, 0});
    s.w.step();
    ASSERT_EQ(world::motion_state_name(s.w.world, s.player), "air");
    EXPECT_TRUE(is_off_ground_move(s.w.world, s.player));
    s.press(2 | 4);
    EXPECT_EQ(s.heard(), (std::vector<std::string>{"Refused hop when", "Pressed float"}));
}

// Only the world step's "actions" events of joined players count: an event naming another
// entity, or a player's press of an action that is not declared, moves nobody.
TEST(Presses, OnlyAPlayersOwnPressReachesTheBlock) {
    ActionScene s;
    const ScriptId other = s.w.join(5, 0);
    s.w.actions(other, {"dash"});
    const ScriptId crate = s.w.part({3, 0.5f, 3}, {1, 1, 1});
    world::emit_block_event(s.w.world, "actions", "dash", {Value::entity(crate)});
    world::emit_block_event(s.w.world, "actions", "dash", {Value::string("ann")});
    s.w.step();
    EXPECT_EQ(s.heard(), std::vector<std::string>{});
    s.press(1);
    EXPECT_EQ(s.heard(), std::vector<std::string>{"Pressed dash"});
    EXPECT_EQ(press_clock_of(s.w.world, s.player).size(), 1u);
    EXPECT_TRUE(press_clock_of(s.w.world, other).empty());
}

// A part 2 m ahead with an interaction move; the interact block routes the press.
struct PartScene {
    PartScene() : w("[blocks.presses]\nversion = \"1\"\n") {
        w.ground();
        player = w.join();
        w.step();
    }
    ScriptId lever(float x, double cooldown) {
        const ScriptId id = w.part({x, 1.5f, -2}, {0.6f, 0.6f, 0.2f});
        ValueList move = *declared_move_default().as_list();
        move.at(11) = Value::number(2);  // a 2 m blink
        w.put(id, "InteractMove",
              {Value::string("Pull"), Value::number(cooldown), Value::list(std::move(move))});
        return id;
    }
    void press_at(Vec3 at) {
        w.press(player, at);
        w.step();
        w.aim(player, at);
        w.step();
    }
    MechanismWorld w;
    ScriptId player = 0;
};

TEST(Presses, InteractionMovesKeepSeparateSilentCooldowns) {
    PartScene s;
    const ScriptId left = s.lever(-0.5f, 5);
    const ScriptId right = s.lever(0.5f, 5);
    s.press_at({-0.5f, 1.5f, -2});
    std::vector<PressClockItem> clock = press_clock_of(s.w.world, s.player);
    ASSERT_EQ(clock.size(), 1u);
    EXPECT_EQ(clock[0].key, "p" + std::to_string(left));
    const double ready = clock[0].ready;
    // Again while it cools down: nothing changes.
    s.press_at({-0.5f, 1.5f, -2});
    clock = press_clock_of(s.w.world, s.player);
    ASSERT_EQ(clock.size(), 1u);
    EXPECT_EQ(clock[0].ready, ready);
    s.press_at({0.5f, 1.5f, -2});
    clock = press_clock_of(s.w.world, s.player);
    ASSERT_EQ(clock.size(), 2u);
    EXPECT_EQ(clock[1].key, "p" + std::to_string(right));
    EXPECT_EQ(s.w.take_events("presses"), std::vector<std::string>{});
}

}  // namespace
}  // namespace morva::blocks
