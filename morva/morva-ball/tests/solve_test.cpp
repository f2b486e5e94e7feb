// The ball solver's tick on small real physics worlds: sanitising, dt 0, islands and substep
// counts, a thin wall at 150 m/s, resting on a floor, rolling resistance, one push per dynamic
// body and call, stacking, and bit-identical results on two worlds whose handles differ.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "morva/morva-ball/ball_math.h"
#include "morva/morva-ball/flipper.h"
#include "morva/morva-ball/solve.h"
#include "morva/morva-ball/tests/ball_world.h"

namespace morva::ball {
namespace {

using testing::ball_at;
using testing::BallWorld;
using testing::carried_on;

constexpr float tick = 1.0f / 30;

// Only the state is checked here; path points need a check of their own.
bool all_finite(const BallOutcome& o) {
    const Quat q = o.state.rotation;
    return finite(o.state.position) && finite(o.state.velocity) && finite(o.state.spin) &&
           std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

TEST(BallSolve, SanitisingRepairsBadBodiesAndDtZeroOnlySanitises) {
    const float nan = std::nanf("");
    // One bad component discards the whole position: the ball goes to the origin and doesn't keep
    // x = 1 and z = 3.
    BallBody bad = ball_at({1, nan, 3}, {300, 0, 0});
    bad.rotation = Quat{0, 0, 0, 0};
    bad.spin = {std::numeric_limits<float>::infinity(), 0, 0};
    bad.radius = -1;
    bad.mass = nan;
    BallWorld w;
    const BallBody bodies[] = {bad};
    // Zero, negative and NaN tick lengths must all take the same way out, after sanitising and
    // before any stepping.
    for (const float dt : {0.0f, -1.0f, nan}) {
        const auto out = solve_balls(bodies, {}, w.context, dt);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].state.position, (Vec3{0, 0, 0}));
        EXPECT_EQ(out[0].state.rotation, Quat{});
        EXPECT_EQ(out[0].state.spin, (Vec3{0, 0, 0}));
        EXPECT_FLOAT_EQ(out[0].state.velocity.x, max_ball_speed);
        // The path holds the start alone, as no substep adds a point.
        EXPECT_EQ(out[0].path.size(), 1u);
        EXPECT_TRUE(out[0].hits.empty());
    }
    EXPECT_TRUE(solve_balls({}, {}, w.context, tick).empty());
}

TEST(BallSolve, ExtremeButFiniteInputsGiveFiniteOutcomes) {
    BallWorld w;
    w.floor();
    BallBody spinning = ball_at({0, 2, 0}, {20, -30, 0});
    // Each component fits in a float but its square does not, so a length taken the plain way
    // would be infinite. The rotation below has the same trouble and must still come out as a unit
    // quaternion.
    spinning.spin = {3e38f, 3e38f, 0};
    BallBody turned = ball_at({5, 2, 0});
    turned.rotation = Quat{3e38f, 3e38f, 1, 1};
    turned.spin = {0, 1, 0};
    const BallBody bodies[] = {spinning, turned};
    // A tick of 1e30 s asks for far more substeps than allowed, so the cap has to hold, and the
    // path stays within one start plus 64 points.
    for (const float dt : {tick, 1e30f}) {
        for (const BallOutcome& o : solve_balls(bodies, {}, w.context, dt)) {
            ASSERT_TRUE(all_finite(o)) << dt;
            const Quat q = o.state.rotation;
            EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-4f) << dt;
            EXPECT_LE(o.path.size(), max_substeps + 1);
        }
    }
    // A ball nearly as big as a float holds, sunk in a floor, a wall and a box at once: the two
    // pushes out can add up past the float range, and the ball never leaves it.
    w.box({3, 1, 0}, {0.02f, 4, 4});
    w.box({-3, 0.5f, 0}, {1, 1, 1});
    BallBody huge = ball_at({0, 0, -96}, {1, 1, 1});
    // Twice this radius is just under the float limit of about 3.4e38, so adding a little more
    // overflows.
    huge.radius = 1.7e38f;
    huge.bounce = -1.7e38f;
    huge.mass = 80;
    w.context.gravity = {0, 0, -1.7e38f};
    const BallBody alone[] = {huge};
    // This tick length is below the smallest normal float but still above zero, so the ball is
    // really stepped and not merely sanitised.
    const auto out = solve_balls(alone, {}, w.context, 3.6e-43f);
    ASSERT_TRUE(all_finite(out[0]));
    for (const Vec3 p : out[0].path) EXPECT_TRUE(finite(p));
}

TEST(BallSolve, SubstepsKeepEachMoveWithinHalfARadius) {
    struct Case {
        const char* what;
        float speed;
        Vec3 gravity;
        std::size_t points;
    };
    // The path has one point more than there are substeps. At 30 m/s a tick covers 1 m, and half a
    // radius is 0.05 m, so 20 substeps give 21 points. Gravity can add 20 / 30 = 0.67 m/s, which
    // tips the count to 21 substeps. At 150 m/s the 5 m would need 100, so the cap of 64 gives 65.
    // A ball at rest still takes one substep.
    const Case cases[] = {
        {"30 m/s, no gravity", 30, {0, 0, 0}, 21},
        {"30 m/s under gravity", 30, {0, -20, 0}, 22},
        {"150 m/s: the limit binds", 150, {0, 0, 0}, 65},
        {"at rest", 0, {0, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        // No world is set, so speed and gravity alone decide the count.
        BallContext context;
        context.gravity = c.gravity;
        const BallBody bodies[] = {ball_at({0, 10, 0}, {c.speed, 0, 0})};
        const auto out = solve_balls(bodies, {}, context, tick);
        EXPECT_EQ(out[0].path.size(), c.points) << c.what;
    }
    // Two far-apart balls form two islands with their own counts.
    BallContext context;
    context.gravity = {};
    // Substeps are counted per island. If these two shared one, the ball at rest would also get 21
    // points.
    const BallBody two[] = {ball_at({0, 0, 0}, {30, 0, 0}), ball_at({100, 0, 0})};
    const auto out = solve_balls(two, {}, context, tick);
    EXPECT_EQ(out[0].path.size(), 21u);
    EXPECT_EQ(out[1].path.size(), 2u);
}

TEST(BallSolve, AThinWallAt150MetresASecondIsNeverCrossed) {
    // Turning the wall about y and then about z tilts its normal sideways and then up or down, so
    // the sweep isn't tested on a square hit alone.
    for (const Vec3 wall_turn_axis : {Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
        BallWorld w;
        w.context.gravity = {};
        const Quat turn = *rotation::rotation_from_axis_angle(wall_turn_axis, 0.3f);
        // At 150 m/s the 64 substeps are about 0.078 m each, several times the wall's 0.01 m and
        // more than the half radius aimed for. Overlap tests at the ends of substeps can't be
        // relied on here; the swept move has to stop the ball.
        const ColliderId wall = w.box({2, 0, 0}, {0.01f, 4, 4}, turn);
        BallBody body = ball_at({0, 0, 0}, {150, 0, 0});
        bool hit = false;
        for (int t = 0; t < 10; ++t) {
            const BallBody bodies[] = {body};
            const auto out = solve_balls(bodies, {}, w.context, tick);
            // Every path point is checked, since a ball that went through and came back within the
            // tick would look right at its end.
            for (const Vec3 p : out[0].path) ASSERT_LT(p.x, 2.0f) << "tick " << t;
            for (const BallHit& h : out[0].hits) hit |= h.kind == HitKind::world && h.other == wall;
            body = carried_on(body, out[0]);
        }
        EXPECT_TRUE(hit);
        EXPECT_LT(body.velocity.x, 0);
    }
}

TEST(BallSolve, ABallDroppedOnAFloorComesToRestOnIt) {
    BallWorld w;
    const ColliderId floor = w.floor();
    BallBody body = ball_at({0, 1, 0});
    body.bounce = 0.5f;
    std::vector<float> impacts;
    // 120 ticks are 4 s. The first fall of 0.9 m under 20 m/s² lands at about 6 m/s, and the rest
    // of the time lets the bounces die out.
    for (int t = 0; t < 120; ++t) {
        const BallBody bodies[] = {body};
        const auto out = solve_balls(bodies, {}, w.context, tick);
        for (const BallHit& h : out[0].hits) {
            EXPECT_EQ(h.other, floor);
            impacts.push_back(h.speed);
        }
        body = carried_on(body, out[0]);
    }
    ASSERT_FALSE(impacts.empty());
    // The centre rests one radius above the floor's top at y = 0. The few millimetres allowed
    // cover a small remaining overlap or gap.
    EXPECT_NEAR(body.position.y, 0.1f, 0.006f);
    EXPECT_LT(length(body.velocity), 1e-3f);
}

TEST(BallSolve, RollingSlowsByRollTimesGravityAndSpinScalesAlong) {
    BallWorld w;
    w.floor();
    BallBody body = ball_at({0, 0.1f, 0}, {2, 0, 0});
    body.roll = 0.05f;
    // Rolling needs spin = speed / radius = 2 / 0.1 = 20, about −z for motion along +x. With any
    // other spin, friction would change the speed too and hide the rolling resistance.
    body.spin = {0, 0, -20};  // rolling without sliding along +x
    for (int t = 0; t < 10; ++t) {
        const BallBody bodies[] = {body};
        body = carried_on(body, solve_balls(bodies, {}, w.context, tick)[0]);
    }
    // 1/3 s of rolling at 0.05 × 20 m/s² slows it by 1/3 m/s.
    EXPECT_NEAR(body.velocity.x, 2 - 1.0f / 3, 0.02f);
    // Both ratios should be near 1.67 / 2 = 0.83. If only the velocity were slowed, the ball would
    // begin to slide.
    EXPECT_NEAR(body.spin.z / -20, body.velocity.x / 2, 0.02f);
}

TEST(BallSolve, ABallPushesADynamicBodyOncePerCall) {
    BallWorld w;
    w.context.gravity = {};
    const ColliderId crate =
        w.physics->add_body(physics::BodyKind::dynamic, physics::BoxShape{{0.5f, 0.5f, 0.5f}},
                            {1, 0, 0}, Quat{});
    // The solver learns that a body can be pushed from this table and not from the physics world,
    // so the crate must be entered here.
    w.context.masses[crate] = 2;
    // The crate's near face is at x = 0.5 and the ball's front at 0.45. The tick covers 0.33 m, so
    // the contact falls inside it.
    const BallBody bodies[] = {ball_at({0.35f, 0, 0}, {10, 0, 0})};
    const auto out = solve_balls(bodies, {}, w.context, tick);
    ASSERT_EQ(out[0].pushes.size(), 1u);
    EXPECT_EQ(out[0].pushes[0].id, crate);
    EXPECT_GT(out[0].pushes[0].change.x, 0);
    // The crate is never met again in this call: the ball passes into it, no second push.
    std::size_t crate_hits = 0;
    // The id alone is compared, so this counts the crate's hits over all substeps of the call.
    for (const BallHit& h : out[0].hits) crate_hits += h.other == crate;
    EXPECT_EQ(crate_hits, 1u);
    // A resting ball treats it as fixed and pushes nothing.
    BallWorld rest;
    const ColliderId box =
        rest.physics->add_body(physics::BodyKind::dynamic, physics::BoxShape{{2, 0.5f, 2}},
                               {0, -0.5f, 0}, Quat{});
    rest.context.masses[box] = 2;
    // The box's top is at y = 0, so the ball starts exactly in contact and gravity presses it on.
    // The hit is still recorded, but pushing on each such contact would drive the box away under a
    // resting ball.
    const BallBody resting[] = {ball_at({0, 0.1f, 0})};
    const auto still = solve_balls(resting, {}, rest.context, tick);
    EXPECT_TRUE(still[0].pushes.empty());
    EXPECT_FALSE(still[0].hits.empty());
}

TEST(BallSolve, ThreeBallsStackInATubeAndHoldStill) {
    BallWorld w;
    w.floor();
    // A square tube of four walls just wider than a ball.
    w.box({0.11f, 1, 0}, {0.02f, 2, 0.3f});
    // Each inner face is at 0.11 − 0.01 = 0.10 from the axis, one ball radius, so the balls can't
    // slip past each other and must stack.
    w.box({-0.11f, 1, 0}, {0.02f, 2, 0.3f});
    w.box({0, 1, 0.11f}, {0.3f, 2, 0.02f});
    w.box({0, 1, -0.11f}, {0.3f, 2, 0.02f});
    // The balls start 0.25 apart with diameters of 0.2, so the upper two fall and land on the one
    // below before the stack settles.
    std::vector<BallBody> bodies = {ball_at({0, 0.1f, 0}), ball_at({0, 0.35f, 0}),
                                    ball_at({0, 0.6f, 0})};
    for (BallBody& b : bodies) b.bounce = 0.2f;
    for (int t = 0; t < 90; ++t) {
        const auto out = solve_balls(bodies, {}, w.context, tick);
        for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i] = carried_on(bodies[i], out[i]);
    }
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // Settled centres are one radius and then whole diameters up: 0.1, 0.3 and 0.5. A stack
        // that sinks into itself would show as a lower top ball.
        EXPECT_NEAR(bodies[i].position.y, 0.1f + 0.2f * static_cast<float>(i), 0.01f) << i;
        EXPECT_LT(length(bodies[i].velocity), 0.05f) << i;
    }
}

// A small table: a floor tilted toward the flippers, rails, a bumper, and two flippers.
struct Table {
    BallWorld w;
    std::vector<ColliderId> parts;
    explicit Table(int dummies) {
        // Extra bodies first, so this world's handles differ from another's.
        for (int i = 0; i < dummies; ++i) w.box({50.0f + 3 * i, 50, 50}, {1, 1, 1});
        // The floor itself is level. The slope comes from gravity's −3 along z, which draws the
        // balls toward the flippers at z = −1.6.
        w.context.gravity = {0, -20, -3};
        parts.push_back(w.floor());
        parts.push_back(w.box({-1.2f, 0.2f, 0}, {0.1f, 0.4f, 4}));
        parts.push_back(w.box({1.2f, 0.2f, 0}, {0.1f, 0.4f, 4}));
        parts.push_back(w.box({0, 0.2f, -2}, {2.5f, 0.4f, 0.1f}));
        parts.push_back(w.box({0, 0.2f, 2}, {2.5f, 0.4f, 0.1f}));
        parts.push_back(w.box({0.3f, 0.2f, 0.5f}, {0.3f, 0.4f, 0.3f}));
        w.context.surfaces[parts.back()] = SurfaceMaterial{1, 0.5f, 3};
        // The keys follow the order of building and so agree between worlds whose handles differ.
        // Contacts are answered by key before id; without keys the order would rest on the
        // handles.
        for (std::size_t i = 0; i < parts.size(); ++i) w.context.order_keys[parts[i]] = i + 1;
    }
};

// The bars are built anew for each tick from angles the caller keeps. The right one mirrors the
// left: it points along −x, and its raised angle has the opposite sign.
std::vector<FlipperBar> table_flippers(float left, float right, bool raised) {
    std::vector<FlipperBar> bars(2);
    for (int i = 0; i < 2; ++i) {
        FlipperBar& f = bars[i];
        f.hinge = {i == 0 ? -0.9f : 0.9f, 0.1f, -1.6f};
        f.axis = {0, 1, 0};
        f.rest_direction = {i == 0 ? 1.0f : -1.0f, 0, 0};
        f.length = 0.6f;
        f.hinge_radius = 0.08f;
        f.tip_radius = 0.04f;
        f.half_height = 0.1f;
        f.angle = i == 0 ? left : right;
        const float swing = 50 * std::numbers::pi_v<float> / 180;
        f.target_angle = raised ? (i == 0 ? swing : -swing) : 0;
        // At 30 rad/s a tick allows 1 rad, more than the swing of 50 degrees (0.87 rad), so a full
        // stroke fits in one tick.
        f.speed = 30;
    }
    return bars;
}

TEST(BallSolve, AServerWorldAndAMirrorWithOtherHandlesStayBitIdentical) {
    Table server(0), mirror(3);
    // The test would show nothing if both worlds gave out the same handles, so that is ruled out
    // first.
    ASSERT_NE(server.parts[0], mirror.parts[0]);
    std::vector<BallBody> a, b;
    for (int i = 0; i < 6; ++i) {
        BallBody ball = ball_at({-0.8f + 0.3f * i, 0.1f, 1.0f - 0.25f * (i % 3)},
                                {0.5f * (i % 2 ? 1 : -1), 0, -2});
        a.push_back(ball);
    }
    b = a;
    float left_a = 0, right_a = 0, left_b = 0, right_b = 0;
    for (int t = 0; t < 300; ++t) {
        // The flippers change every 20 ticks: down for ticks 0 to 19, raised for 20 to 39, and so
        // on.
        const bool raised = (t / 20) % 2 == 1;
        const auto bars_a = table_flippers(left_a, right_a, raised);
        const auto bars_b = table_flippers(left_b, right_b, raised);
        const auto out_a = solve_balls(a, bars_a, server.w.context, tick);
        const auto out_b = solve_balls(b, bars_b, mirror.w.context, tick);
        for (std::size_t i = 0; i < a.size(); ++i) {
            // The comparison is exact, with no tolerance. Each world is fed its own outcomes, so
            // even a difference in the last bit would carry on into later ticks.
            ASSERT_EQ(out_a[i].state, out_b[i].state) << "tick " << t << " ball " << i;
            ASSERT_EQ(out_a[i].path, out_b[i].path);
            ASSERT_TRUE(all_finite(out_a[i]));
            a[i] = carried_on(a[i], out_a[i]);
            b[i] = carried_on(b[i], out_b[i]);
        }
        // The solver doesn't hand back flipper angles, so they are stepped here at the same 30
        // rad/s as the bars, ready for the next tick.
        left_a = step_flipper_angle(left_a, bars_a[0].target_angle, 30, tick);
        right_a = step_flipper_angle(right_a, bars_a[1].target_angle, 30, tick);
        left_b = step_flipper_angle(left_b, bars_b[0].target_angle, 30, tick);
        right_b = step_flipper_angle(right_b, bars_b[1].target_angle, 30, tick);
    }
    // The balls stayed on the table.
    for (const BallBody& ball : a) {
        // The bounds are the middle planes of the rails, so a ball beyond them has gone through.
        EXPECT_LT(std::fabs(ball.position.x), 1.2f);
        EXPECT_LT(std::fabs(ball.position.z), 2.0f);
        EXPECT_GT(ball.position.y, 0.0f);
    }
}

// One room kept through calls whose balls, islands, contacts and pushes change from call to
// call (more balls, fewer, none, a call of dt 0) answers every call as a fresh one does: nothing
// of a former call is left in a list, a flag or an outcome.
TEST(BallSolve, AKeptRoomAnswersAsAFreshCall) {
    Table table(0);
    BallContext& context = table.w.context;
    const ColliderId crate =
        table.w.physics->add_body(physics::BodyKind::dynamic, physics::BoxShape{{0.2f, 0.2f, 0.2f}},
                                  {0.6f, 0.2f, -0.5f}, Quat{});
    // With a mass entered, the crate can take pushes, so push lists and flags left from an earlier
    // call would show up too.
    context.masses[crate] = 1.5f;
    // Each stage: how many balls, whether the flippers are raised, and the tick length.
    struct Stage {
        int balls;
        bool raised;
        float dt;
    };
    // Growing and then shrinking is what exposes leftovers: 2 balls after 6, and none after 9.
    // Going from 0 balls to a call with dt 0 checks the early ways out, and 7 balls then have to
    // work in the room those calls left.
    const Stage stages[] = {{6, false, tick}, {2, true, tick}, {9, true, tick},
                            {0, false, tick}, {4, false, 0},   {7, true, tick}};
    SolveRoom room;
    std::vector<BallOutcome> kept;
    std::vector<BallBody> bodies;
    float left = 0, right = 0;
    for (std::size_t s = 0; s < std::size(stages); ++s) {
        const Stage& stage = stages[s];
        bodies.clear();
        for (int i = 0; i < stage.balls; ++i) {
            // Rows of balls, some touching, some stacked, some thrown at the crate.
            const float x = -0.9f + 0.21f * static_cast<float>(i % 8);
            // Every third ball is raised by a diameter. In the stage of nine, ball 8 has the x and
            // z of ball 0 and sits at 0.3 over its 0.1, so the two just touch.
            const float y = 0.1f + (i % 3 == 2 ? 0.2f : 0.0f);
            bodies.push_back(ball_at({x, y, 0.4f - 0.3f * static_cast<float>(i % 2)},
                                     {i % 4 == 0 ? 4.0f : 0.3f, 0, -3.0f - static_cast<float>(s)}));
        }
        for (int t = 0; t < 12; ++t) {
            const auto bars = table_flippers(left, right, stage.raised);
            // Both calls see the same world: the solver moves no bodies, and nothing here steps
            // the physics between them. The order of the two calls therefore doesn't matter.
            solve_balls_into(bodies, bars, context, stage.dt, room, kept);
            const auto fresh = solve_balls(bodies, bars, context, stage.dt);
            // Comparing the whole lists also catches a wrong number of outcomes, such as entries
            // kept from a larger stage.
            ASSERT_EQ(kept, fresh) << "stage " << s << " tick " << t;
            for (std::size_t i = 0; i < bodies.size(); ++i)
                bodies[i] = carried_on(bodies[i], fresh[i]);
            // The angles advance by a full tick even in the stage with dt 0, so the flippers keep
            // changing between calls while the balls stand still.
            left = step_flipper_angle(left, bars[0].target_angle, 30, tick);
            right = step_flipper_angle(right, bars[1].target_angle, 30, tick);
        }
    }
}

}  // namespace
}  // namespace morva::ball
