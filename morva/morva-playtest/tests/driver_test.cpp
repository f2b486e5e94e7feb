// The bot driver's timing on hand-made views: spectators, reaction time, respawns, tutorial
// skips, fill-bot restrictions, and the same choices from the same seed.

#include "morva/morva-playtest/behaviour/driver.h"

#include <gtest/gtest.h>

#include "morva/morva-playtest/behaviour/actions.h"
#include "morva/morva-playtest/tests/hand_views.h"

namespace morva::playtest {
namespace {

using testing::view_on_ground;

// A zero clock offset makes the tick numbers in the tests exact, while the seed still feeds the
// bot's other choices.
BotState still_bot(std::uint64_t seed = 5) {
    BotState bot = new_bot_state(seed);
    bot.clock_offset = 0;
    return bot;
}

// Feet are 0.9 m below `at`, so the two ground points, 3 m along x and 4 m along -z, are level
// with them.
BotView ground_view(std::uint32_t tick, Vec3 at = {0, 1, 0}) {
    BotView v =
        view_on_ground(tick, at, {{at.x + 3, at.y - 0.9f, at.z}, {at.x, at.y - 0.9f, at.z - 4}});
    v.clearance.assign(8, 20.0f);
    return v;
}

TEST(Driver, SpectatorsPressPrimaryEveryFiveSecondsButNeverAtZero) {
    BotState bot = still_bot();
    BotView v;
    v.tick_hz = 20;
    v.spectating = true;
    v.yaw = 0.5f;
    std::vector<std::uint32_t> presses;
    // Ticks 0 to 200 hold three multiples of 100, which is five seconds; tick 0 must not press.
    for (std::uint32_t t = 0; t <= 200; ++t) {
        v.tick = t;
        const auto in = drive_bot(bot, v, t);
        EXPECT_EQ(in.stick, (world::Stick{}));
        EXPECT_FLOAT_EQ(in.yaw, 0.5f);
        EXPECT_EQ(in.tick, t);
        if (in.primary) presses.push_back(t);
    }
    EXPECT_EQ(presses, (std::vector<std::uint32_t>{100, 200}));
}

TEST(Driver, AnOpponentIsFoughtOnlyAfterTheReactionTime) {
    BotState bot = still_bot();
    bot.reaction_time = 0.5f;  // 10 ticks at 20 Hz
    BotView v = ground_view(100);
    v.combat = true;
    v.hostile_npcs = {{0, 1, -3}};
    // 0 stands for no attack yet, which works because the ticks start at 100; any other value ends
    // the loop.
    std::uint32_t first_attack = 0;
    for (std::uint32_t t = 100; t < 140 && first_attack == 0; ++t) {
        v.tick = t;
        v.yaw = 0.0f;
        if (drive_bot(bot, v, t).primary) first_attack = t;
    }
    EXPECT_EQ(first_attack, 110u);
    // Then it attacks on every other tick.
    v.tick = 111;
    EXPECT_EQ(drive_bot(bot, v, 111).primary, 0);
    v.tick = 112;
    EXPECT_EQ(drive_bot(bot, v, 112).primary, 1);
}

TEST(Driver, ARespawnMovesHomeAndForgetsIgnoredOpponents) {
    BotState bot = still_bot();
    bot.ignored_opponents = {{{0, 1, 5}, 1000}};
    BotView v = ground_view(10);
    drive_bot(bot, v, 10);
    EXPECT_EQ(bot.anchor, (Vec3{0, 1, 0}));
    // Filled again so that the empty list below can only come from the second call. Moving 30 m
    // between ticks 10 and 11 is what counts as the respawn.
    bot.ignored_opponents = {{{0, 1, 5}, 1000}};
    BotView far = ground_view(11, {30, 1, 0});
    drive_bot(bot, far, 11);
    EXPECT_TRUE(bot.ignored_opponents.empty());
    EXPECT_EQ(bot.anchor, (Vec3{30, 1, 0}));
}

TEST(Driver, AnUnchangedTutorialCardIsSkippedOnceAfterThirtySeconds) {
    BotState bot = still_bot();
    BotView v = ground_view(0);
    v.tutorial = TutorialCard{"intro", {}, {}, 1, 3};
    std::uint32_t skips = 0;
    std::uint32_t first = 0;
    // Thirty seconds are 600 ticks: the first skip falls on 600, and the new step at 700 leads to
    // the second on 1300, the last tick of the loop.
    for (std::uint32_t t = 0; t <= 1300; ++t) {
        v.tick = t;
        if (t == 700) v.tutorial->step = 2;  // a new step restarts the 30 s
        drive_bot(bot, v, t);
        if (bot.card_skip) {
            if (skips == 0) first = t;
            ++skips;
            // Left set, the same skip would be counted again on each later tick.
            bot.card_skip.reset();
        }
    }
    EXPECT_EQ(skips, 2u);
    EXPECT_EQ(first, 600u);
}

TEST(Driver, FillBotsHoldOnlyTheirOwnActions) {
    BotState bot = new_fill_bot_state(9);
    BotView v = ground_view(0);
    v.actions = {"sprint", "dance", "crouch", "ready", "zap", "build"};
    v.usable_abilities = {"zap"};
    v.ready_wanted = true;
    v.trade = TradeOffer{"t1", 0, 3, true};
    v.grabbables = {{0, 1, -2}};
    // Bits 0, 2, 3 and 4, so the mask is 1 + 4 + 8 + 16 = 29; "dance" at index 1 and "build" at 5
    // stay forbidden.
    std::uint32_t allowed = action_bit(v.actions, "sprint") | action_bit(v.actions, "crouch") |
                            action_bit(v.actions, "ready") | action_bit(v.actions, "zap");
    // 3000 ticks are 150 seconds, which is ten crouch cycles of fifteen seconds.
    for (std::uint32_t t = 0; t < 3000; ++t) {
        v.tick = t;
        const auto in = drive_bot(bot, v, t);
        ASSERT_EQ(in.held_actions & ~allowed, 0u) << t;
        ASSERT_NE(in.press.kind, static_cast<std::int32_t>(world::PressKind::Build));
    }
    EXPECT_FALSE(bot.trade_reply);
}

TEST(Driver, TheSameSeedMakesTheSameChoices) {
    const auto run = [](std::uint64_t seed) {
        BotState bot = new_bot_state(seed);
        std::vector<world::ControlInput> inputs;
        float yaw = 0.0f;
        for (std::uint32_t t = 0; t < 600; ++t) {
            BotView v = ground_view(t, {0.01f * t, 1, 0});
            v.yaw = yaw;
            v.emotes = {"wave", "dance"};
            v.others = {{{4, 1, 4}, std::nullopt}};
            inputs.push_back(drive_bot(bot, v, t));
            // The yaw feeds the next view, so one different choice can change the inputs after it.
            yaw = inputs.back().yaw;
        }
        return inputs;
    };
    EXPECT_EQ(run(42001), run(42001));
    // Without this, a driver that ignored its seed would pass as well.
    EXPECT_NE(run(42001), run(42002));
}

TEST(Driver, TradesAreAnsweredByStageOncePerSecondAndCancelledAfterForty) {
    BotState bot = still_bot();
    BotView v = ground_view(0);
    v.trade = TradeOffer{"t9", 0, 12, true};
    drive_bot(bot, v, 0);
    EXPECT_EQ(bot.trade_reply, std::optional<std::string>("b12"));
    bot.trade_reply.reset();
    // Half a second after the first reply the bot stays silent; tick 20 completes the second.
    v.tick = 10;
    drive_bot(bot, v, 10);
    EXPECT_FALSE(bot.trade_reply);
    v.tick = 20;
    v.trade->stage = 3;
    drive_bot(bot, v, 20);
    EXPECT_EQ(bot.trade_reply, std::optional<std::string>("confirm_t9"));
    // Forty seconds are 800 ticks, counted from the offer at tick 0. The stage change at 20 does
    // not restart them, since 801 is only 781 ticks after it. The confirm that was not taken is
    // overwritten.
    v.tick = 801;
    drive_bot(bot, v, 801);
    EXPECT_EQ(bot.trade_reply, std::optional<std::string>("cancel"));
}

}  // namespace
}  // namespace morva::playtest
