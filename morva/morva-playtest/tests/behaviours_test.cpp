// Goal walking, press points, grabbables, the tick action and tutorial presses on hand-made
// views.

#include "morva/morva-playtest/behaviour/behaviours.h"

#include <gtest/gtest.h>

#include "morva/morva-playtest/tests/hand_views.h"
#include "morva/morva-world/actions/press_layout.h"

namespace morva::playtest {
namespace {

using testing::view_on_ground;

BotView standing(std::uint32_t tick, Vec3 at = {0, 1, 0}) { return view_on_ground(tick, at); }

// Four seconds at 20 ticks a second are 80 ticks, counted from the last sight at tick 100: 179
// still walks, 180 gives up.
TEST(Behaviours, AVanishedGoalIsWalkedToForFourSeconds) {
    BotState bot;
    BotView v = standing(100);
    v.waypoint_step = Vec3{0, 1, -10};
    ASSERT_TRUE(go_to_goal(bot, v, false, 1));
    v.waypoint_step.reset();
    v.tick = 179;
    EXPECT_TRUE(go_to_goal(bot, v, false, 1));
    v.tick = 180;
    EXPECT_FALSE(go_to_goal(bot, v, false, 1));
}

TEST(Behaviours, TutorialAsksToJumpOnEvenTicks) {
    BotView v = standing(10);
    v.actions = {"dash"};
    v.tutorial = TutorialCard{"intro", {}, {pointer_action, "jump"}, 1, 2};
    EXPECT_TRUE(tutorial_press(v).jump);
    v.tick = 11;
    EXPECT_FALSE(tutorial_press(v).jump);
    // "dash" is the first action, so its bit is 1 << 0. Tick 12 is even, which leaves the pointer
    // kind as the only reason for the 0 further down.
    v.tick = 12;
    v.tutorial->pointer.text = "dash";
    EXPECT_EQ(tutorial_press(v).mask, 1u);
    v.tutorial->pointer.kind = pointer_menu_item;
    EXPECT_EQ(tutorial_press(v).mask, 0u);
}

// Twenty seconds are 400 ticks, so after a press at 1000 the spot is ignored through 1399, and
// 1400 is the first tick that takes it up again.
TEST(Behaviours, APressPointIsPressedOnceThenIgnoredTwentySeconds) {
    BotState bot;
    BotView v = standing(1000);
    v.can_press = true;
    v.press_points = {{0, 1, -1.5f}, {0.4f, 1, -1.5f}};
    const auto first = use_press_points(bot, v, false, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->interact, 1);
    EXPECT_EQ(bot.pressed_spots.size(), 1u);
    // The twin 0.4 m away counts as pressed too; nothing is left for 20 s.
    v.tick = 1001;
    EXPECT_FALSE(use_press_points(bot, v, false, 1));
    v.tick = 1399;
    EXPECT_FALSE(use_press_points(bot, v, false, 1));
    v.tick = 1400;
    EXPECT_TRUE(use_press_points(bot, v, false, 1));
}

TEST(Behaviours, PressingAgainWaitsTheStyleDelayNearTheLastPress) {
    for (std::uint8_t style : {0, 1, 2}) {
        BotState bot;
        bot.style = style;
        bot.last_press_at = 1000;
        bot.last_press_pos = Vec3{0, 1, 0};
        BotView v = standing(1000);
        v.can_press = true;
        v.press_points = {{0, 1, -1.5f}};
        // Ticks per style: 10, 4 and 6 seconds. One tick too early a result still comes back, but
        // without the press.
        const std::uint32_t delay[] = {200, 80, 120};
        v.tick = 1000 + delay[style] - 1;
        EXPECT_EQ(use_press_points(bot, v, false, 1)->interact, 0) << int(style);
        v.tick = 1000 + delay[style];
        EXPECT_EQ(use_press_points(bot, v, false, 1)->interact, 1) << int(style);
        // Elsewhere one second is enough.
        bot.pressed_spots.clear();
        // The press above put the spot on the ignored list, which is why the list was cleared. The
        // last press now lies about 14 m from the bot.
        bot.last_press_pos = Vec3{10, 1, 10};
        v.tick += 20;
        EXPECT_EQ(use_press_points(bot, v, false, 1)->interact, 1) << int(style);
    }
}

TEST(Behaviours, APlateCountsAfterFourSecondsOnIt) {
    BotState bot;
    BotView v = standing(10);
    v.plate_points = {{0, 1, -0.3f}};
    // Ticks 10 to 89 are 80 views, and tick 90 is the first with four full seconds since the
    // start. Until then the bot keeps acting on the plate, but the spot is not recorded.
    for (std::uint32_t t = 10; t < 90; ++t) {
        v.tick = t;
        ASSERT_TRUE(use_press_points(bot, v, false, 1));
    }
    EXPECT_TRUE(bot.pressed_spots.empty());
    v.tick = 90;
    ASSERT_TRUE(use_press_points(bot, v, false, 1));
    EXPECT_EQ(bot.pressed_spots.size(), 1u);
}

TEST(Behaviours, AGrabbableIsTriedSixSecondsThenIgnoredFifteen) {
    BotState bot;
    BotView v = standing(100);
    v.grabbables = {{0, 1, -1.0f}, {0, 1, 6.0f}};
    ASSERT_TRUE(play_with_grabbables(bot, v, false, 1));
    ASSERT_TRUE(bot.grab_mark);
    EXPECT_EQ(bot.grab_mark->position, (Vec3{0, 1, -1.0f}));
    // Six seconds, 120 ticks, after the mark was set at 100, the near grabbable is dropped. A
    // result still comes back on that tick, and the next one marks the other at 6 m.
    v.tick = 220;
    ASSERT_TRUE(play_with_grabbables(bot, v, false, 1));
    EXPECT_EQ(bot.dropped_grabbables.size(), 1u);
    v.tick = 221;
    ASSERT_TRUE(play_with_grabbables(bot, v, false, 1));
    EXPECT_EQ(bot.grab_mark->position, (Vec3{0, 1, 6.0f}));
    // Carried: struggle with a jump every other tick.
    v.carried = true;
    EXPECT_EQ(play_with_grabbables(bot, v, false, 1)->jump, 1);
    // The tick is the same in both calls, so the alternation comes from the bot's state, not from
    // the tick number.
    EXPECT_EQ(play_with_grabbables(bot, v, false, 1)->jump, 0);
}

TEST(Behaviours, TickActionsDueTogetherGoOutOnConsecutiveTicks) {
    BotState bot;
    // Far past the ticks used here, which keeps this timer out of the results; the fresh state
    // below needs it set again.
    bot.next_action_at = 1000000;
    BotView v = standing(0);
    v.building = true;
    v.build_ghost = world::PlacePress{0, 0, {1, 2, 3}, {0, 0, 1}};
    v.move_item_slots.clear();
    v.tick = 280;
    const TickAction place = pick_tick_action(bot, v);
    ASSERT_TRUE(place.action);
    EXPECT_EQ(place.action->kind, static_cast<std::int32_t>(world::PressKind::Build));
    // Tick 200 is both a placement and a cycled slot tick: placement now, slot next tick.
    bot = BotState{};
    bot.next_action_at = 1000000;
    v.tick = 200;
    const TickAction now = pick_tick_action(bot, v);
    ASSERT_TRUE(now.action);
    EXPECT_EQ(now.action->kind, static_cast<std::int32_t>(world::PressKind::Build));
    v.tick = 201;
    const TickAction next = pick_tick_action(bot, v);
    ASSERT_TRUE(next.action);
    EXPECT_EQ(next.action->kind, static_cast<std::int32_t>(world::PressKind::Equip));
    // The delayed press carries the slot due at 200: 200 / 200 = 1, 1 % 3 = 1, plus 2 gives 3.
    EXPECT_EQ(next.action->data[0], (200 / 200) % 3 + 2);
    // The delayed press goes out once, so nothing is left on the tick after it.
    v.tick = 202;
    EXPECT_EQ(pick_tick_action(bot, v).action, std::nullopt);
}

TEST(Behaviours, SlotUsesCycleThroughTheMoveSlots) {
    BotState bot;
    bot.next_action_at = 1000000;
    BotView v = standing(70);
    v.move_item_slots = {4, 6};
    const TickAction first = pick_tick_action(bot, v);
    ASSERT_TRUE(first.action);
    EXPECT_TRUE(first.primary);
    // The press carries the slot plus 2, so slot 4 is sent as 6.
    EXPECT_EQ(first.action->data[0], 4 + 2);
    // Seven seconds, 140 ticks, later the turn passes to slot 6, sent as 8; one tick after that
    // nothing is due.
    v.tick = 210;
    EXPECT_EQ(pick_tick_action(bot, v).action->data[0], 6 + 2);
    v.tick = 211;
    EXPECT_EQ(pick_tick_action(bot, v).action, std::nullopt);
}

}  // namespace
}  // namespace morva::playtest
