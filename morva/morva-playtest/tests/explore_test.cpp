// Exploration on hand-made views: novel ground first, turns in place, the random pick after
// six misses, and floors that ended in a long move left alone.

#include "morva/morva-playtest/behaviour/explore.h"

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-playtest/tests/hand_views.h"

namespace morva::playtest {
namespace {

using testing::view_on_ground;

BotView on_ground(std::uint32_t tick, Vec3 at, std::vector<Vec3> ground) {
    return view_on_ground(tick, at, std::move(ground));
}

TEST(Explore, NoDecisionWithoutGroundUnderAGroundState) {
    BotState bot = new_bot_state(1);
    BotView v = on_ground(0, {0, 1, 0}, {});
    v.on_foot->ground_below.reset();
    EXPECT_FALSE(explore_goal(bot, v, false, 1));
    v.on_foot->state = "air";
    EXPECT_TRUE(explore_goal(bot, v, false, 1));
    v.on_foot.reset();
    EXPECT_FALSE(explore_goal(bot, v, false, 1));
}

TEST(Explore, WalksToSeenGroundAndMarksItsCells) {
    BotState bot = new_bot_state(2);
    BotView v = on_ground(0, {0, 1, 0}, {{0, 0.1f, -6}});
    const auto in = explore_goal(bot, v, false, 3);
    ASSERT_TRUE(in);
    EXPECT_EQ(bot.explore.explore_target, (Vec3{0, 0.1f, -6}));
    EXPECT_EQ(in->stick.y, -1.0f);
    EXPECT_EQ(bot.explore.visited.size(), 1u);
    EXPECT_EQ(bot.explore.frontier.size(), 1u);
}

TEST(Explore, TurnsOnTheSpotThenPicksAtRandomAfterSixMisses) {
    BotState bot = new_bot_state(4);
    bot.style = 1;  // never looks for other players (none here anyway)
    // Only ground nearer than 1.5 m: nothing scores and the frontier stays empty.
    const std::vector<Vec3> close = {{0.5f, 0.1f, 0}, {0, 0.1f, 0.6f}};
    std::uint32_t t = 0;
    for (int miss = 1; miss <= 5; ++miss) {
        BotView v = on_ground(t, {0, 1, 0}, close);
        bot.explore.frontier.clear();
        const auto in = explore_goal(bot, v, false, t);
        ASSERT_TRUE(in);
        ASSERT_TRUE(bot.explore.turn) << miss;
        const float turn = std::fabs(wrap_angle(bot.explore.turn_yaw - v.yaw));
        EXPECT_GE(turn, 1.6f - 1e-4f);
        EXPECT_LE(turn, 2.6f + 1e-4f);
        EXPECT_EQ(bot.explore.misses, static_cast<std::uint32_t>(miss));
        t = std::max(bot.explore.turn_until, bot.explore.replan_at) + 1;
    }
    BotView v = on_ground(t, {0, 1, 0}, close);
    bot.explore.frontier.clear();
    bot.explore.seen_at.reset();
    ASSERT_TRUE(explore_goal(bot, v, false, t));
    EXPECT_EQ(bot.explore.misses, 0u);
    ASSERT_TRUE(bot.explore.explore_target);
    EXPECT_TRUE(*bot.explore.explore_target == close[0] || *bot.explore.explore_target == close[1]);
}

TEST(Explore, AFloorThatEndedInALongMoveIsNeverChosen) {
    BotState bot = new_bot_state(6);
    // Walking at feet height 5, then falling toward a floor at 0 …
    ASSERT_TRUE(explore_goal(bot, on_ground(0, {0, 5.9f, 0}, {}), false, 0));
    BotView falling = on_ground(1, {0, 1.5f, 0}, {});
    falling.on_foot->state = "air";
    falling.on_foot->ground_below = 0.0f;
    falling.on_foot->velocity = {0, -8, 0};
    ASSERT_TRUE(explore_goal(bot, falling, false, 1));
    // … and moved far away before landing: the floor height is a hazard.
    ASSERT_TRUE(explore_goal(bot, on_ground(2, {50, 5.9f, 0}, {}), false, 2));
    EXPECT_EQ(bot.explore.hazard_heights, (std::vector<float>{0.0f}));
    bot.explore.seen_at.reset();
    bot.explore.replan_at = 0;
    bot.explore.turn = false;  // the empty view before turned it on the spot
    BotView v = on_ground(3, {50, 0.95f, 0}, {{50, 0.05f, -6}, {50, 0.5f, 6}});
    ASSERT_TRUE(explore_goal(bot, v, false, 3));
    EXPECT_EQ(bot.explore.explore_target, (Vec3{50, 0.5f, 6}));
}

}  // namespace
}  // namespace morva::playtest
