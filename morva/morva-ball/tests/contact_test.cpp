// The ball solver's pieces: the contact response (rest threshold, clamped restitution, the
// friction cap, kicks), the flipper contact (sides, ends, height, a zero axis, the sweep
// guard), the ball pairs pass (head-on swaps, coincident balls, stacks) and the box tests.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "morva/morva-ball/ball_math.h"
#include "morva/morva-ball/box_tests.h"
#include "morva/morva-ball/contact.h"
#include "morva/morva-ball/flipper.h"
#include "morva/morva-ball/pairs.h"

namespace morva::ball {
namespace {

// The defaults, bounce 1 and no friction of its own, leave the normal response as the only thing
// that changes the velocity, and with mass 1 an impulse and a speed change are the same number.
WorkBall work_ball(Vec3 at, Vec3 velocity, float bounce = 1, float friction = 0) {
    WorkBall w;
    w.state.position = at;
    w.state.velocity = velocity;
    w.radius = 0.1f;
    w.mass = 1;
    w.bounce = bounce;
    w.friction = friction;
    return w;
}

TEST(BallContact, RestitutionRestsSlowBallsAndIsClampedToOne) {
    struct Case {
        const char* what;
        float approach;
        float ball_bounce;
        float surface_bounce;
        float kick;
        float out_y;
    };
    // The first and last columns pin the rule. At 0.2 m/s the bounces multiply to 1, yet the ball
    // leaves at 0 because the approach is under the rest threshold. At 4 m/s, 0.8 × 1.5 = 1.2 is
    // cut to 1, so it leaves at 4 and gains no energy. With 0.5 × 1 it leaves at 2, and a kick of
    // 5 is added after the bounce, giving 7.
    const Case cases[] = {
        {"slower than the threshold: stops", 0.2f, 1, 1, 0, 0},
        {"bounce 0.8 on 1.5 clamps to 1", 4, 0.8f, 1.5f, 0, 4},
        {"half bounce", 4, 0.5f, 1, 0, 2},
        {"kick after the bounce", 4, 0.5f, 1, 5, 7},
    };
    for (const Case& c : cases) {
        WorkBall ball = work_ball({0, 0.1f, 0}, {0, -c.approach, 0}, c.ball_bounce);
        const auto r = respond_to_contact(ball, {0, 1, 0}, {}, {c.surface_bounce, 1, c.kick},
                                          false, 0, 0.05f);
        ASSERT_TRUE(r) << c.what;
        // The approach is reported as a positive closing speed, although the velocity along the
        // normal is negative.
        EXPECT_NEAR(r->approach, c.approach, 1e-5f) << c.what;
        EXPECT_NEAR(ball.state.velocity.y, c.out_y, 1e-5f) << c.what;
        EXPECT_FALSE(r->pushed);
    }
    // A ball already moving away gets nothing, not even the kick.
    WorkBall away = work_ball({0, 0.1f, 0}, {0, 1, 0});
    // Moving along the normal at 1 m/s, the ball is separating, so the result is empty. Applying
    // the kick regardless would show as 6 instead of 1.
    EXPECT_FALSE(respond_to_contact(away, {0, 1, 0}, {}, {1, 1, 5}, false, 0, 0.05f));
    EXPECT_FLOAT_EQ(away.state.velocity.y, 1);
}

TEST(BallContact, FrictionIsCappedByTheNormalImpulseAndNeverNegative) {
    // Sliding at 10 m/s onto a floor at 1 m/s: μ = 0.1 takes at most 0.1 × 1 off the slide.
    for (const float friction : {0.1f, -2.0f, 5.0f}) {
        // Bounce 0 makes the normal impulse exactly mass × approach = 1, so the friction cap
        // equals μ itself.
        WorkBall ball = work_ball({0, 0.1f, 0}, {10, -1, 0}, 0, friction);
        ASSERT_TRUE(respond_to_contact(ball, {0, 1, 0}, {}, {1, 1, 0}, false, 0, 0.05f));
        if (friction < 0) {
            // A negative friction counts as none. Taken as it stands, it would speed the slide up
            // and spin the ball the wrong way.
            EXPECT_FLOAT_EQ(ball.state.velocity.x, 10);
            EXPECT_EQ(ball.state.spin, (Vec3{0, 0, 0}));
        } else if (friction < 0.5f) {
            EXPECT_NEAR(ball.state.velocity.x, 10 - 0.1f, 1e-5f);
            // The contact point lies below the centre, so friction that slows motion along +x
            // turns the ball about −z.
            EXPECT_LT(ball.state.spin.z, 0);
        } else {
            // Enough friction: sliding becomes rolling, v = 5/7 of the slide.
            EXPECT_NEAR(ball.state.velocity.x, 10 * 5.0f / 7, 1e-4f);
            // Rolling means the contact point stands still: v + 0.1 × spin.z = 0. For a solid ball
            // that takes 2/7 of the slide, 10 → 7.14 m/s, a change of 2.86 that fits under the cap
            // of 5 × 1. Friction stops there and doesn't use up the whole cap.
            EXPECT_NEAR(ball.state.spin.z * -0.1f, ball.state.velocity.x, 1e-4f);
        }
    }
}

TEST(BallContact, OnlyTheFirstContactWithADynamicBodyPushesIt) {
    BallContext context;
    // The entry in the mass table is what lets body 7 take a push at all.
    context.masses[7] = 4;
    StepContacts step;
    // The pushed lists are indexed by ball, so there must be one for each ball before the first
    // contact is answered.
    step.pushed.resize(2);
    WorkBall a = work_ball({0, 0, 0}, {5, 0, 0});
    std::vector<BallOutcome> out(2);
    touch_world(context, step, a, 0, 7, {-1, 0, 0}, {}, 0, out[0]);
    ASSERT_EQ(out[0].pushes.size(), 1u);
    // The exclusion belongs to one ball: ball 0 no longer sees body 7 after pushing it, while ball
    // 1 still does.
    EXPECT_FALSE(ball_query_accepts(context, step, 0, 7));
    EXPECT_TRUE(ball_query_accepts(context, step, 1, 7));
    // Another ball meets the body moving at the change it already got.
    WorkBall b = work_ball({0, 0, 0}, {out[0].pushes[0].change.x, 0, 0});
    // The step remembers the body's new velocity across balls. Ball b moves at just that velocity,
    // so the closing speed is zero and no hit is recorded. Judged against a body at rest, it would
    // count as an impact.
    touch_world(context, step, b, 1, 7, {-1, 0, 0}, {}, 0, out[1]);
    EXPECT_TRUE(out[1].hits.empty());
    context.ignored.insert(9);
    EXPECT_FALSE(ball_query_accepts(context, step, 1, 9));
}

// With the default arguments the angle equals the target, so the bar stands still whatever its
// speed. The axis has length 2 on purpose for the cases below: their distances are in metres and
// come out right only when the axis is used as a direction.
FlipperBar bar(float angle = 0, float target = 0) {
    FlipperBar f;
    f.hinge = {0, 0, 0};
    f.axis = {0, 2, 0};
    f.rest_direction = {1, 0, 0};
    f.length = 1;
    f.hinge_radius = 0.1f;
    f.tip_radius = 0.1f;
    f.half_height = 0.1f;
    f.angle = angle;
    f.target_angle = target;
    f.speed = 10;
    f.material = {0, 0, 0};
    return f;
}

TEST(BallFlipper, AStillBarPushesOutAndMovingOrFarBallsAreLeftAlone) {
    struct Case {
        const char* what;
        Vec3 at;
        FlipperBar f;
        bool touched;
        Vec3 pushed_to;
    };
    FlipperBar no_axis = bar();
    no_axis.axis = {0, 0, 0};
    // Bar radius 0.1 plus ball radius 0.1 gives the 0.2 seen in the expected places: z = 0.2
    // beside the bar, and x = 1 + 0.2 past the tip. On the middle line there is no side to choose
    // from the ball's place, so n × u = (0, 1, 0) × (1, 0, 0) = −z decides. At height 0.25 the
    // ball is over 0.1 + 0.1 and is missed.
    const Case cases[] = {
        {"side: out along n × u", {0.5f, 0, 0.15f}, bar(), true, {0.5f, 0, 0.2f}},
        {"on the middle line: along n × u", {0.5f, 0, 0}, bar(), true, {0.5f, 0, -0.2f}},
        {"past the tip", {1.15f, 0, 0}, bar(), true, {1.2f, 0, 0}},
        {"above by more than half height + r", {0.5f, 0.25f, 0}, bar(), false, {}},
        {"zero axis", {0.5f, 0, 0.15f}, no_axis, false, {}},
        {"clear of the bar", {0.5f, 0, 0.5f}, bar(), false, {}},
    };
    for (const Case& c : cases) {
        WorkBall ball = work_ball(c.at, {0, 0, 0}, 0);
        BallOutcome out;
        // The start of the move is the ball's own place, so only the overlap is tested here and
        // not a sweep.
        flipper_contact(ball, c.at, c.f, 3, 0, 0.01f, 0.01f, 0.2f, out);
        EXPECT_EQ(out.hits.size(), c.touched ? 1u : 0u) << c.what;
        if (!c.touched) continue;
        EXPECT_EQ(out.hits[0].kind, HitKind::flipper);
        EXPECT_EQ(out.hits[0].other, 3u);
        EXPECT_NEAR(length(ball.state.position - c.pushed_to), 0, 1e-5f) << c.what;
        // A still bar corrects the position of a ball at rest and must leave its velocity exactly
        // zero, or the push out would add energy.
        EXPECT_EQ(length(ball.state.velocity), 0) << c.what;
    }
    // A tapered bar's side slants by asin((r0 - r1) / L).
    FlipperBar taper = bar();
    taper.tip_radius = 0.04f;
    WorkBall ball = work_ball({0.5f, 0, 0.12f}, {}, 0);
    BallOutcome out;
    flipper_contact(ball, ball.state.position, taper, 0, 0, 0.01f, 0.01f, 0.2f, out);
    const Vec3 moved = ball.state.position - Vec3{0.5f, 0, 0.12f};
    // The slant is asin((0.1 − 0.04) / 1) = asin(0.06), measured from +z toward the tip, since the
    // side normal leans toward the thinner end.
    EXPECT_NEAR(std::atan2(moved.x, moved.z), std::asin(0.06f), 1e-3f);
}

TEST(BallFlipper, ASwingingBarThrowsASweptBallFromItsOwnSide) {
    // The bar turns from 0 toward -1 rad (its tip moving toward +z) past a ball at z = 0.3
    // and lands beyond it within one substep.
    FlipperBar f = bar(0, -1);
    f.speed = 40;
    f.material = {1, 0, 0};
    const Vec3 start{0.8f, 0, 0.3f};
    WorkBall ball = work_ball(start, {}, 1);
    BallOutcome out;
    // At 40 rad/s the bar covers the whole radian in 0.025 s. The ball is 0.3 m from the bar's
    // line before the swing and about 0.51 m after it, both beyond the contact distance of 0.2, so
    // a test of the end poses alone would miss the hit. The bar passes the ball at about 0.36 rad.
    flipper_contact(ball, start, f, 0, 0, 0.025f, 0.025f, 0.5f, out);
    ASSERT_EQ(out.hits.size(), 1u);
    EXPECT_GT(out.hits[0].speed, 10);
    EXPECT_GT(ball.state.velocity.z, 10);
    // Pushed out on the bar's leading side (ahead of the tip's motion).
    const Vec3 u_end = rotation::rotate_vector(
        Quat{0, std::sin(-0.5f), 0, std::cos(-0.5f)}, f.rest_direction);
    EXPECT_GT(dot(ball.state.position, cross(Vec3{0, 1, 0}, u_end)), 0);
}

TEST(BallFlipper, TheAngleStepsTowardTheTargetAtTheSpeed) {
    // One step is the size of speed × dt, cut off at the target: 10 × 0.05 = 0.5. A speed of −10
    // counts as 10, so 5 rad is cut to 1. A negative dt moves nothing.
    EXPECT_FLOAT_EQ(step_flipper_angle(0, 1, 10, 0.05f), 0.5f);
    EXPECT_FLOAT_EQ(step_flipper_angle(0, 1, -10, 0.5f), 1);
    EXPECT_FLOAT_EQ(step_flipper_angle(1, 0, 10, 0.05f), 0.5f);
    EXPECT_FLOAT_EQ(step_flipper_angle(1, 0, 10, -1), 1);
}

TEST(BallPairs, HeadOnEqualBallsSwapAndCoincidentOnesSeparateAlongUp) {
    // The centres are 0.19 apart and the radii add to 0.2, so the pair overlaps by 0.01 and closes
    // at 2 + 1 = 3 m/s, the speed the hit must report.
    std::vector<WorkBall> balls = {work_ball({0, 0, 0}, {2, 0, 0}), work_ball({0.19f, 0, 0}, {-1, 0, 0})};
    std::vector<BallOutcome> out(2);
    const std::size_t island[] = {0, 1};
    GroundNormals ground(2);
    const auto supports = resolve_ball_pairs(island, balls, {0, 1, 0}, 0, ground, out);
    // The pair lies level, across the up direction, so neither ball holds the other up.
    EXPECT_TRUE(supports.empty());
    EXPECT_NEAR(balls[0].state.velocity.x, -1, 1e-5f);
    EXPECT_NEAR(balls[1].state.velocity.x, 2, 1e-5f);
    EXPECT_NEAR(balls[1].state.position.x - balls[0].state.position.x, 0.2f, 1e-5f);
    ASSERT_EQ(out[0].hits.size(), 1u);
    EXPECT_EQ(out[0].hits[0], (BallHit{HitKind::ball, 1, 3}));

    // With equal centres there is no direction between the balls. Up stands in for it, which lifts
    // the later ball by the sum of the radii and makes it the supported one.
    std::vector<WorkBall> same = {work_ball({0, 0, 0}, {}), work_ball({0, 0, 0}, {})};
    const auto lifted = resolve_ball_pairs(island, same, {0, 1, 0}, 0, ground, out);
    ASSERT_EQ(lifted.size(), 1u);
    EXPECT_EQ(lifted[0].first, 1u);
    EXPECT_NEAR(same[1].state.position.y - same[0].state.position.y, 0.2f, 1e-5f);
}

TEST(BallPairs, AStackOnARestingBallMovesOnlyTheBallsAbove) {
    // The balls are listed top, bottom, middle, so walking them by index would not give the
    // bottom-up order the stack needs.
    std::vector<WorkBall> balls = {work_ball({0, 0.48f, 0}, {0, -1, 0}, 0.5f),
                                   work_ball({0, 0.1f, 0}, {}, 0.5f),
                                   work_ball({0, 0.28f, 0}, {0, -1, 0}, 0.5f)};
    std::vector<BallOutcome> out(3);
    const std::size_t island[] = {0, 1, 2};
    GroundNormals ground(3);
    // A ground normal marks ball 1 as resting, and the pass then treats it as immovable.
    ground[1] = Vec3{0, 1, 0};
    const auto supports = resolve_ball_pairs(island, balls, {0, 1, 0}, 0.05f, ground, out);
    ASSERT_EQ(supports.size(), 2u);
    // The middle ball must be settled first: only once it is held up can it hold up the top one.
    EXPECT_EQ(supports[0].first, 2u);
    EXPECT_EQ(supports[1].first, 0u);
    EXPECT_FLOAT_EQ(balls[1].state.position.y, 0.1f);
    EXPECT_EQ(balls[1].state.velocity, (Vec3{0, 0, 0}));
    EXPECT_NEAR(balls[2].state.position.y, 0.3f, 1e-5f);
    EXPECT_NEAR(balls[0].state.position.y, 0.5f, 1e-5f);
    // The middle ball bounces off the resting one (e = 0.25) and holds up the top one, which
    // bounces off it without pushing it down.
    EXPECT_NEAR(balls[2].state.velocity.y, 0.25f, 1e-5f);
    // The top ball falls at 1 m/s onto one rising at 0.25, so it closes at 1.25 and leaves at
    // about 0.25 + 0.25 × 1.25 = 0.56.
    EXPECT_GT(balls[0].state.velocity.y, 0.25f);
    // A float total order puts −0 before +0 and NaNs at the ends by sign.
    EXPECT_TRUE(float_total_less(-0.0f, 0.0f));
    EXPECT_TRUE(float_total_less(-std::numeric_limits<float>::quiet_NaN(), -1e30f));
    EXPECT_TRUE(float_total_less(1e30f, std::numeric_limits<float>::quiet_NaN()));
}

TEST(BallBoxes, PointsAndPathsAgainstTurnedAndGrownBoxes) {
    const float half_turn = std::sin(0.3926991f);  // 45 degrees about y
    // The box is thin along its own z, which the turn points along (0.71, 0, 0.71).
    const TriggerShape turned{{1, 0, 0}, {0, half_turn, 0, std::cos(0.3926991f)}, {1, 1, 0.01f}};
    const TriggerShape flat{{0, 0, 0}, {}, {-1, -1, -1}};
    struct Case {
        const char* what;
        std::vector<Vec3> points;
        float margin;
        const TriggerShape* box;
        bool hits;
    };
    // The faces of the flat box stand at 1, so a margin of 0.5 makes 1.5 just touch: the boundary
    // counts as inside. The path across the turned box has both ends about 0.71 from its thin
    // plane and meets it only in between, so testing the points alone would miss it. The parallel
    // path never changes y, so y = 2 against 1 has to rule it out by itself.
    const Case cases[] = {
        {"no points", {}, 0, &flat, false},
        {"on a grown face", {{1.5f, 0, 0}}, 0.5f, &flat, true},
        {"negative margin counts as 0", {{1.2f, 0, 0}}, -3, &flat, false},
        {"negative extents as their size", {{0.9f, 0.9f, -0.9f}}, 0, &flat, true},
        {"across a thin turned box", {{0, 0, 2}, {2, 0, -2}}, 0, &turned, true},
        {"parallel to a face and outside", {{-3, 2, 0}, {3, 2, 0}}, 0, &flat, false},
        {"beside it", {{5, 0, 0}, {6, 0, 0}}, 0.5f, &flat, false},
    };
    for (const Case& c : cases) EXPECT_EQ(path_hits_box(c.points, c.margin, *c.box), c.hits) << c.what;
    EXPECT_TRUE(point_in_box({1, 0, 0}, 0, turned));
    // From the box's centre the point is (0.5, 0, 0.5), which is 0.71 along the thin axis and so
    // outside. Turning the wrong way would put it in the box's plane and report a hit.
    EXPECT_FALSE(point_in_box({1.5f, 0, 0.5f}, 0, turned));
}

}  // namespace
}  // namespace morva::ball
