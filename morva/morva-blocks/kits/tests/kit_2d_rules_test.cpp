// The 2D kit's movement rules against their own figures: snapped directions, coyote time, the
// jump buffer, the jump cut, eased walking and the side view's plane.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "morva/morva-blocks/kits/genre_kit.h"
#include "morva/morva-blocks/kits/kit_move_rules.h"

namespace morva::blocks {
namespace {

const MoveRules& rules = kit_2d_move_rules();
// Degrees to radians; the angles below run from +z toward +x, so 0 is (0, 0, 1) and 90 is (1, 0,
// 0).
constexpr float deg = 3.14159265f / 180.0f;

// Each context steps 1/30 s, so n ticks stand for n/30 s in the tests below. Settings stay at
// their defaults unless a test changes them.
KitMoveContext context(ViewKind view = ViewKind::two_d_side, bool grounded = true) {
    KitMoveContext c;
    c.view = view;
    c.grounded = grounded;
    c.dt = 1.0f / 30.0f;
    return c;
}

// Reads the seconds off the ground from the first four state bytes. The offsets here and in
// buffer() must follow the layout the rules themselves use.
float airborne(const KitMoveState& s) {
    float t;
    std::memcpy(&t, s.bytes.data(), 4);
    return t;
}
float buffer(const KitMoveState& s) {
    float t;
    std::memcpy(&t, s.bytes.data() + 4, 4);
    return t;
}

TEST(Kit2dRules, TopViewSnapsTheWishToItsDirections) {
    // With four directions the step is 90 degrees, split at 45: 40 goes to 0 and 46 to 90. With
    // the default settings it is 45, split at 22.5: 20 goes to 0 and 23 to 45.
    struct Case {
        float degrees;
        bool four_dirs;
        float expect_degrees;
    } cases[] = {{40, true, 0}, {46, true, 90}, {20, false, 0}, {23, false, 45}, {-100, true, -90}};
    for (const Case& c : cases) {
        KitMoveContext ctx = context(ViewKind::two_d_top);
        if (c.four_dirs) ctx.settings.top_down_dirs = 4;
        // The wish has length 2, so the checks also show that snapping keeps its length.
        Vec3 wish{2.0f * std::sin(c.degrees * deg), 0.0f, 2.0f * std::cos(c.degrees * deg)};
        Vec3 out = rules.steer(ctx, wish);
        SCOPED_TRACE(c.degrees);
        EXPECT_NEAR(out.x, 2.0f * std::sin(c.expect_degrees * deg), 1e-5f);
        EXPECT_NEAR(out.z, 2.0f * std::cos(c.expect_degrees * deg), 1e-5f);
        EXPECT_EQ(out.y, 0.0f);
    }
    // The side view and a zero wish pass unchanged.
    Vec3 side = rules.steer(context(ViewKind::two_d_side), Vec3{0.3f, 0.0f, 0.9f});
    EXPECT_EQ(side, (Vec3{0.3f, 0.0f, 0.9f}));
    EXPECT_EQ(rules.steer(context(ViewKind::two_d_top), Vec3{}), Vec3{});
}

TEST(Kit2dRules, CoyoteTimeAndJumpBuffer) {
    KitMoveState s;
    KitMoveContext air = context(ViewKind::two_d_side, false);
    // Left the ground 2/30 s ago: a press still jumps; 4/30 s: it does not.
    rules.tick(context(), s);
    for (int i = 0; i < 2; ++i) rules.tick(air, s);  // 2/30 s
    EXPECT_TRUE(rules.jump_now(air, s, true));
    EXPECT_FALSE(rules.jump_now(air, s, false));
    for (int i = 0; i < 2; ++i) rules.tick(air, s);  // 4/30 s
    EXPECT_NEAR(airborne(s), 4.0f / 30.0f, 1e-6f);
    EXPECT_FALSE(rules.jump_now(air, s, true));
    // Rising from a jump: no coyote jump.
    KitMoveState rising;
    rules.jumped(context(), rising, true);
    EXPECT_FALSE(rules.jump_now(air, rising, true));

    // A buffered press jumps on landing until the buffer has run down.
    KitMoveState b;
    rules.press_unused(air, b);
    EXPECT_FLOAT_EQ(buffer(b), 0.1f);
    KitMoveContext ground = context();
    EXPECT_TRUE(rules.jump_now(ground, b, false));
    // Two ticks leave 0.1 - 2/30 = 0.033 s; two more would make it negative, and it stops at 0.
    // After three ticks it would be almost exactly zero, where rounding decides, so that point is
    // not checked.
    rules.tick(ground, b);
    rules.tick(ground, b);
    EXPECT_TRUE(rules.jump_now(ground, b, false));
    rules.tick(ground, b);
    rules.tick(ground, b);
    EXPECT_FALSE(rules.jump_now(ground, b, false));
    EXPECT_EQ(buffer(b), 0.0f);
    // A ground jump empties the buffer; an air jump leaves it.
    KitMoveState j;
    rules.press_unused(air, j);
    // The last argument tells a ground jump (true) from an air jump (false).
    rules.jumped(ground, j, false);
    EXPECT_GT(buffer(j), 0.0f);
    rules.jumped(ground, j, true);
    EXPECT_EQ(buffer(j), 0.0f);
    EXPECT_EQ(j.flag, 1);
}

TEST(Kit2dRules, LettingGoWhileRisingCutsTheJumpOnce) {
    struct Case {
        const char* name;
        bool rising;
        float start;
        bool held;
        bool variable;
        // A cut halves the first speed, 6 to 3, and works out the second from it as 3 - 20/30 =
        // 2.333. Without a cut both speeds pass through as given.
        VerticalSpeeds expect;
        bool flag_after;
    } cases[] = {
        {"cut", true, 6.0f, false, true, {3.0f, 3.0f - 20.0f / 30.0f}, false},
        {"held", true, 6.0f, true, true, {6.0f, 5.0f}, true},
        {"fixed height", true, 6.0f, false, false, {6.0f, 5.0f}, true},
        {"past the apex", true, -0.5f, false, true, {-0.5f, 5.0f}, false},
        {"not rising", false, 6.0f, false, true, {6.0f, 5.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KitMoveContext ctx = context(ViewKind::two_d_side, false);
        ctx.jump_held = c.held;
        ctx.settings.variable_jump = c.variable;
        KitMoveState s;
        s.flag = c.rising ? 1 : 0;
        // The 5 is not what a recalculation from 6 would give (5.333), so a case that must leave
        // the speeds alone cannot pass by accident.
        VerticalSpeeds out = rules.cut_jump(ctx, s, {c.start, 5.0f});
        EXPECT_NEAR(out.first, c.expect.first, 1e-6f);
        EXPECT_NEAR(out.second, c.expect.second, 1e-6f);
        EXPECT_EQ(s.flag != 0, c.flag_after);
        // A second call after a cut changes nothing.
        if (c.rising && !c.flag_after) {
            // The flag is clear by now, so 3 stays 3 and is not halved to 1.5.
            EXPECT_EQ(rules.cut_jump(ctx, s, out), out);
        }
    }
}

TEST(Kit2dRules, WalkVelocityEasesTowardItsTarget) {
    // 8 m/s from standing: 0.1 s on the ground (80 m/s²), 0.2 s in the air (40 m/s²).
    for (auto [grounded, ticks] : {std::pair{true, 3}, std::pair{false, 6}}) {
        KitMoveContext ctx = context(ViewKind::two_d_side, grounded);
        Vec3 v;
        // A step adds 80/30 = 2.667 on the ground and 40/30 = 1.333 in the air, so one tick short
        // of the count gives 5.333 and 6.667, and the last one lands on 8.
        for (int i = 0; i < ticks - 1; ++i) v = rules.accelerate(ctx, v, Vec3{8, 0, 0});
        EXPECT_LT(v.x, 8.0f);
        v = rules.accelerate(ctx, v, Vec3{8, 0, 0});
        EXPECT_FLOAT_EQ(v.x, 8.0f);
    }
    // The step runs along the difference.
    Vec3 v = rules.accelerate(context(), Vec3{}, Vec3{30, 0, 40});
    // The target has length 50 and direction (0.6, 0, 0.8), so the 2.667 step splits into 1.6 and
    // 2.133. Easing each axis alone would give 2.667 on both.
    EXPECT_NEAR(v.x, 80.0f / 30.0f * 0.6f, 1e-5f);
    EXPECT_NEAR(v.z, 80.0f / 30.0f * 0.8f, 1e-5f);
}

TEST(Kit2dRules, SideViewKeepsToThePlane) {
    Vec3 p{1, 2, 0.25f};
    EXPECT_EQ(rules.spawn_position(ViewKind::two_d_side, p), (Vec3{1, 2, 0}));
    EXPECT_EQ(rules.spawn_position(ViewKind::two_d_top, p), p);
    EXPECT_EQ(rules.plane_velocity(ViewKind::two_d_side, Vec3{3, 4, 5}), (Vec3{3, 4, 0}));
    // The z asked for, 0.3, is dropped: the result is -0.25, which brings p.z from 0.25 back to
    // the plane at 0.
    EXPECT_EQ(rules.plane_translation(ViewKind::two_d_side, p, Vec3{0.1f, 0.2f, 0.3f}),
              (Vec3{0.1f, 0.2f, -0.25f}));
    EXPECT_EQ(rules.plane_translation(ViewKind::two_d_top, p, Vec3{0.1f, 0.2f, 0.3f}),
              (Vec3{0.1f, 0.2f, 0.3f}));
    EXPECT_TRUE(rules.keeps_walk_velocity);
}

TEST(Kit2dRules, OnlyThe2dKitFillsTheRulesSlot) {
    for (const GenreKit& kit : builtin_kits()) {
        KitHooks hooks = kit.hooks();
        EXPECT_EQ(hooks.rules != nullptr, kit.name == "2d") << kit.name;
    }
}

}  // namespace
}  // namespace morva::blocks
