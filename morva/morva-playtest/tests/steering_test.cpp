// Opponents, wandering, stepping points and walking on hand-made views.

#include "morva/morva-playtest/behaviour/steering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "morva/morva-playtest/tests/hand_views.h"

namespace morva::playtest {
namespace {

using testing::view_on_ground;

// Passed as a range, it lets nearest_opponent look at any distance.
constexpr float inf = std::numeric_limits<float>::infinity();

BotView walker(Vec3 at = {0, 1, 0}) {
    BotView v = view_on_ground(100, at);
    // Sprint is the sole action and so has index 0, which is why held_actions reads 1 when the bot
    // sprints.
    v.actions = {"sprint"};
    return v;
}

TEST(Steering, WhoCountsAsAnOpponent) {
    struct Case {
        std::optional<std::string> own;
        bool combat;
        std::optional<std::string> other;
        bool opponent;
    };
    // A bot with a team opposes players of another team, and a player without one is no opponent
    // even in combat. A bot without a team opposes other teamless players, and then only in
    // combat.
    const Case cases[] = {
        {"red", false, "blue", true},
        {"red", false, "red", false},
        {"red", true, std::nullopt, false},
        {std::nullopt, false, std::nullopt, false},
        {std::nullopt, true, std::nullopt, true},
        {std::nullopt, true, "blue", false},
    };
    for (const auto& c : cases) {
        BotView v = walker();
        v.team = c.own;
        v.combat = c.combat;
        v.others = {{{5, 1, 0}, c.other}};
        EXPECT_EQ(nearest_opponent(v, 12.0f).has_value(), c.opponent);
    }
    BotView v = walker();
    // Hostile NPCs go through the same range check as players: the one at 8 m is found within 12 m
    // but not within 5 m.
    v.hostile_npcs = {{20, 1, 0}, {0, 1, 8}};
    EXPECT_EQ(nearest_opponent(v, 12.0f), (Vec3{0, 1, 8}));
    EXPECT_EQ(nearest_opponent(v, 5.0f), std::nullopt);
    EXPECT_EQ(nearest_opponent(v, inf), (Vec3{0, 1, 8}));
}

TEST(Steering, WalledInWanderGoesHalfWayAlongTheFreestDirection) {
    BotView v = walker();
    v.clearance = {2.0f, 2.45f, 1.0f, 2.0f, 2.4f, 2.0f, 2.0f, 2.45f};
    BotState bot = new_bot_state(3);
    const Vec3 t = wander_target(bot, v, v.position, false);
    // Sample 1 (yaw 45°) is the first of the freest: 1.225 m toward (−sin, −cos).
    EXPECT_NEAR(t.x, -1.225f * std::sin(0.7853982f), 1e-4f);
    // Both parts are negative because yaw 0 faces −Z and a positive yaw turns toward −X. The
    // length is half the free distance, 2.45 / 2.
    EXPECT_NEAR(t.z, -1.225f * std::cos(0.7853982f), 1e-4f);
    // It stays until it runs out, unless the bot is stuck.
    EXPECT_EQ(wander_target(bot, v, v.position, false), t);
    // The target lasts from 60 to 120 ticks, drawn from the bot's seed.
    EXPECT_GT(bot.wander_until, v.tick + 59);
    EXPECT_LE(bot.wander_until, v.tick + 120);
}

TEST(Steering, OpenWanderStaysNearTheAnchor) {
    BotView v = walker();
    v.clearance.assign(8, 20.0f);
    // The target is drawn at random, so the distance limits are checked over many seeds rather
    // than for one lucky draw.
    for (std::uint64_t seed = 1; seed < 30; ++seed) {
        BotState bot = new_bot_state(seed);
        const Vec3 t = wander_target(bot, v, v.position, true);
        EXPECT_LE(distance(t, v.position), 19.0f + 1e-3f);
        EXPECT_GE(distance(t, v.position), 1.5f - 1e-3f);
    }
}

TEST(Steering, StepPointsAvoidFailedHops) {
    BotView v = walker();
    FootView foot = *v.on_foot;
    // Toward the goal, the straight point leaves 6 m to go and the side point about 6.3 m, so the
    // side one is the next choice once the first has failed.
    foot.ground_points = {{0, 0.1f, -4}, {2, 0.1f, -4}, {0, 3.5f, -3}};
    BotState bot;
    const Vec3 goal{0, 0.1f, -10};
    EXPECT_EQ(pick_step_point(bot, v, foot, goal, 0, 0, 0), (Vec3{0, 0.1f, -4}));
    bot.failed_hops = {{0, 0.1f, -4}};
    EXPECT_EQ(pick_step_point(bot, v, foot, goal, 0, 0, 0), (Vec3{2, 0.1f, -4}));
    // Mode 0 within 2.5 m is the goal itself; mode 1 keeps to the reach.
    EXPECT_EQ(pick_step_point(bot, v, foot, {0, 0.1f, -2}, 0, 0, 0), (Vec3{0, 0.1f, -2}));
    // The straight point is still marked as failed and the side one is about 4.5 m away, beyond
    // the reach of 3. The high point is not taken either, so there is no step at all.
    EXPECT_EQ(pick_step_point(bot, v, foot, goal, 1, 3.0f, 1.2f), std::nullopt);
}

TEST(Steering, AFallFromAHopMarksItFailedAndTheSpotMakesTheBotJump) {
    // One state runs through all the calls below, and each relies on what the one before left in
    // it: the position, the hop target and then the recorded fall.
    BotState bot;
    BotView v = walker({0, 1, 0});
    v.on_foot->ground_points = {{0, 0.1f, -4}};
    const Vec3 goal{0, 0.1f, -10};
    world::ControlInput in = steer_to(bot, v, *v.on_foot, goal, false, 7);
    EXPECT_EQ(in.tick, 7u);
    EXPECT_EQ(in.stick.y, -1.0f);
    EXPECT_EQ(in.held_actions, 1u);  // sprint while moving
    ASSERT_TRUE(bot.hop_target);
    // Respawned 20 m away: the place left is a fall spot and the hop a failed one.
    BotView back = walker({0, 1, 20});
    // The returned input is of no interest here. The call itself notices that the bot is 20 m from
    // where it last steered, and files the old position and the pending hop.
    steer_to(bot, back, *back.on_foot, {0, 1, 10}, false, 8);
    EXPECT_EQ(bot.fall_spots, (std::vector<Vec3>{{0, 1, 0}}));
    EXPECT_EQ(bot.failed_hops, (std::vector<Vec3>{{0, 0.1f, -4}}));
    // Walking back toward that spot: jump within 1 m of it, no sprint within 3.5 m.
    BotView near = walker({0, 1, 0.8f});
    in = steer_to(bot, near, *near.on_foot, {0, 1, -10}, false, 9);
    // The bot is 0.8 m from the fall spot, inside both limits.
    EXPECT_EQ(in.jump, 1);
    EXPECT_EQ(in.held_actions, 0u);
    BotView mid = walker({0, 1, 3});
    in = steer_to(bot, mid, *mid.on_foot, {0, 1, -10}, false, 10);
    // At 3 m it is too far to jump but still close enough to hold back the sprint.
    EXPECT_EQ(in.jump, 0);
    EXPECT_EQ(in.held_actions, 0u);
}

TEST(Steering, AGapAheadWaitsByStyleBeforeTheHop) {
    for (std::uint8_t style : {0, 1, 2}) {
        BotState bot;
        bot.style = style;
        BotView v = walker();
        // An unsafe step with a ground point 2.5 m ahead is what makes this a gap that can be
        // hopped.
        v.on_foot->step_safe = false;
        v.on_foot->ground_points = {{0, 0.1f, -2.5f}};
        std::uint32_t first_jump = 0;
        // The state is kept from tick to tick so that the wait can run. Zero means no jump yet,
        // which works because the ticks start at 100.
        for (std::uint32_t t = 100; t < 120 && first_jump == 0; ++t) {
            v.tick = t;
            if (steer_to(bot, v, *v.on_foot, {0, 0.1f, -10}, false, t).jump) first_jump = t;
        }
        // Indexed by style: style 0 waits 10 ticks, style 1 jumps at once and style 2 waits 3.
        const std::uint32_t expected[] = {110, 100, 103};
        EXPECT_EQ(first_jump, expected[style]) << int(style);
    }
}

}  // namespace
}  // namespace morva::playtest
