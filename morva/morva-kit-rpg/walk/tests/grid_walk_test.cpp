// Grid walking apart from the world: the step budgets at both ends of the settings, the dead
// zone, diagonal ties, blocked turns and queued paths, the facing read from a yaw and the
// path letters.
#include "morva/morva-kit-rpg/walk/grid_walk.h"

#include "morva/morva-kit-rpg/world/travel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace morva::kit_rpg {
namespace {

constexpr Facing down = 0, up = 1, left = 2, right = 3;

WalkTick pushing(float budget, float dx, float dz) {
    WalkTick t;
    t.budget = budget;
    t.dx = dx;
    t.dz = dz;
    return t;
}


TEST(GridWalk, EveryBudgetLeavesTheTileAndLandsOnTheNextCentre) {
    // step_seconds from 0.05 to 2 at 10 to 60 ticks a second.
    struct Case {
        float step_seconds;
        int tick_hz;
        int ticks;  // ticks a tile takes
    };
    const Case cases[] = {{0.2f, 30, 6},  {0.2f, 20, 4}, {0.05f, 10, 1},
                          {0.05f, 60, 3}, {2.0f, 10, 20}, {2.0f, 60, 120}};
    for (const Case& c : cases) {
        const float budget = 1.0f / (c.step_seconds * static_cast<float>(c.tick_hz));
        WalkPlace p{3.5f, 2.5f, down, {}};
        walk_tick(p, pushing(budget, 1, 0));
        EXPECT_EQ(p.facing, right) << c.step_seconds << " " << c.tick_hz;
        EXPECT_GT(p.u, 3.51f) << "the first tick leaves the centre: " << c.step_seconds
                                   << " at " << c.tick_hz;
        int ticks = 1;
        // The stick is let go: a step under way finishes all the same.
        while (p.u != 4.5f && ticks < 1000) {
            walk_tick(p, pushing(budget, 0, 0));
            ++ticks;
        }
        EXPECT_EQ(p.u, 4.5f) << c.step_seconds << " at " << c.tick_hz;
        EXPECT_NEAR(ticks, c.ticks, 1) << c.step_seconds << " at " << c.tick_hz;
        EXPECT_EQ(p.v, 2.5f);
        walk_tick(p, pushing(budget, 0, 0));
        EXPECT_EQ(p.u, 4.5f) << "standing after the step";
    }
}

TEST(GridWalk, SixTicksATileAtThirtyTicksAndAFifthOfASecond) {
    const float b = 1.0f / 6;
    WalkPlace p{1.5f, 1.5f, down, {}};
    walk_tick(p, pushing(b, 0, 1));
    EXPECT_NEAR(p.v, 1.5f + b, 1e-5);  // 0.02, then the rest of the budget mid-step
    for (int i = 2; i <= 5; ++i) walk_tick(p, pushing(b, 0, 1));
    EXPECT_NEAR(p.v, 1.5f + 5 * b, 1e-5);
    walk_tick(p, pushing(b, 0, 1));
    EXPECT_EQ(p.v, 2.5f);
}

TEST(GridWalk, InputChoosesTheDirection) {
    struct Case {
        const char* what;
        Facing facing;
        float dx, dz;
        bool frozen;
        Facing turned;
        float u, v;  // after one tick of 0.1 m
    };
    const Case cases[] = {
        {"dead zone: no move, no turn", up, 0.29f, 0, false, up, 2.5f, 2.5f},
        {"frozen: no move, no turn", up, 1, 0, true, up, 2.5f, 2.5f},
        {"a tie facing left stays horizontal", left, 0.7f, 0.7f, false, right, 2.6f, 2.5f},
        {"a tie facing down stays vertical", down, -0.7f, -0.7f, false, up, 2.5f, 2.4f},
        {"a tie facing right goes left", right, -0.7f, 0.7f, false, left, 2.4f, 2.5f},
        {"more vertical than horizontal", left, 0.5f, 0.6f, false, down, 2.5f, 2.6f},
        {"at the dead zone", down, 0, -0.3f, false, up, 2.5f, 2.4f},
    };
    for (const Case& c : cases) {
        WalkPlace p{2.5f, 2.5f, c.facing, {}};
        WalkTick t = pushing(0.1f, c.dx, c.dz);
        t.frozen = c.frozen;
        walk_tick(p, t);
        EXPECT_EQ(p.facing, c.turned) << c.what;
        EXPECT_NEAR(p.u, c.u, 1e-5) << c.what;
        EXPECT_NEAR(p.v, c.v, 1e-5) << c.what;
    }
}

TEST(GridWalk, BlockedStepsTurnAndQueuedOnesAreDropped) {
    // A wall right of (2, 2).
    WalkTick t = pushing(0.1f, 1, 0);
    t.blocked = [](std::int32_t x, std::int32_t y) { return x == 3 && y == 2; };
    WalkPlace p{2.5f, 2.5f, down, {}};
    walk_tick(p, t);
    EXPECT_EQ(p, (WalkPlace{2.5f, 2.5f, right, {}})) << "turns to the wall, stays";

    // A queued path into the wall: the step turns and goes; the next one walks on the
    // following tick, even while frozen and with no input.
    t = pushing(0.1f, 0, 0);
    t.frozen = true;
    t.blocked = [](std::int32_t x, std::int32_t y) { return x == 3 && y == 2; };
    p = WalkPlace{2.5f, 2.5f, up, {right, down}};
    walk_tick(p, t);
    EXPECT_EQ(p, (WalkPlace{2.5f, 2.5f, right, {down}}));
    walk_tick(p, t);
    EXPECT_EQ(p.facing, down);
    EXPECT_TRUE(p.queue.empty());
    EXPECT_NEAR(p.v, 2.6f, 1e-5);
}

TEST(GridWalk, QueuedPathsWalkBeforeTheInput) {
    WalkPlace p{0.5f, 0.5f, right, read_walk_path("ddrx")};
    ASSERT_EQ(p.queue, (std::vector<Facing>{down, down, right}));
    // The input pushes left; the queue wins. 0.25 m a tick: four ticks a tile.
    const WalkTick t = pushing(0.25f, -1, 0);
    walk_tick(p, t);
    EXPECT_EQ(walk_path_text(p.queue), "dr");
    EXPECT_EQ(p.facing, down);
    for (int i = 0; i < 3; ++i) walk_tick(p, t);
    EXPECT_EQ(p.v, 1.5f);
    for (int i = 0; i < 8; ++i) walk_tick(p, t);
    EXPECT_EQ(p, (WalkPlace{1.5f, 2.5f, right, {}}));
    walk_tick(p, t);  // the queue is done: the input takes over
    EXPECT_EQ(p.facing, left);
    EXPECT_LT(p.u, 1.5f);
}

TEST(GridWalk, FacingOfAYaw) {
    constexpr float pi = std::numbers::pi_v<float>;
    const std::pair<float, Facing> cases[] = {
        {0, down},          {0.7f, down},  {-0.7f, down},    {0.8f, right}, {pi, up},
        {-pi, up},          {3 * pi / 4, up}, {pi / 2, right},   {-pi / 2, left},
        {2 * pi + 0.1f, down}, {-3 * pi / 2, right}, {NAN, down},
    };
    for (const auto& [yaw, facing] : cases) EXPECT_EQ(facing_of_yaw(yaw), facing) << yaw;
    for (Facing f : {down, up, left, right}) EXPECT_EQ(facing_of_yaw(facing_yaw(f)), f);
}

}  // namespace
}  // namespace morva::kit_rpg
