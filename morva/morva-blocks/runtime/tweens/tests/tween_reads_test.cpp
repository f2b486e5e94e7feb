// Tween states read from their component values, the eases, the paths and the pose at a time.
#include "morva/morva-blocks/runtime/tweens/tween_reads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "morva/morva-blocks/field_table.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::blocks {
namespace {

using namespace world::testing;

TweenState straight(float seconds, std::uint8_t ease, std::uint8_t mode) {
    TweenState t;
    t.to_position = Vec3{10, 0, 0};
    t.seconds = seconds;
    t.ease = ease;
    t.mode = mode;
    t.started = 1.0;
    return t;
}

TEST(TweenReads, FieldsReadTolerantly) {
    const TweenState t =
        tween_state(ValueList{V(1, 2, 3), R(0, 0, 0, 2), V(4, 5, 6), B(true), E(1), F(3),
                              R(0, 1, 0, 0), F(2), E(9), E(7), F(12.5), L({V(1, 1, 1), S("x")})});
    EXPECT_EQ(t.from_position, (Vec3{1, 2, 3}));
    EXPECT_EQ(t.from_rotation, (Quat{0, 0, 0, 1}));  // normalised
    EXPECT_EQ(t.to_position, (Vec3{4, 5, 6}));
    EXPECT_EQ(t.turn, TweenTurn::yaw);
    EXPECT_EQ(t.yaw, 3.0f);
    EXPECT_EQ(t.seconds, 2.0f);
    EXPECT_EQ(t.ease, 6);  // capped
    EXPECT_EQ(t.mode, 2);
    EXPECT_EQ(t.started, 12.5);
    EXPECT_EQ(t.path, (std::vector<Vec3>{{1, 1, 1}, {0, 0, 0}}));

    // Missing or mistyped values take the declared defaults (an integer where a number is
    // declared too): no turn, one second, in_out, once; an unusable rotation is none.
    const TweenState bad = tween_state(
        ValueList{S("x"), R(0, 0, 0, 0), V(4, 5, 6), B(false), S("yaw"), I(3), I(2), I(2)});
    EXPECT_EQ(bad.from_position, (Vec3{}));
    EXPECT_EQ(bad.from_rotation, (Quat{}));
    EXPECT_FALSE(bad.moves());
    EXPECT_EQ(bad.turn, TweenTurn::keep);
    EXPECT_EQ(bad.seconds, 1.0f);
    EXPECT_EQ(bad.ease, static_cast<std::uint8_t>(Ease::in_out));
    EXPECT_EQ(bad.mode, 0);
    EXPECT_TRUE(bad.path.empty());
    // Numbers are held to their ranges; a length that is no number stays one.
    const TweenState held = tween_state(ValueList{V(0, 0, 0), R(0, 0, 0, 1), V(0, 0, 0), B(false),
                                                  E(1), F(5e6), R(0, 0, 0, 1), F(0)});
    EXPECT_EQ(held.yaw, 1e6f);
    EXPECT_EQ(held.seconds, static_cast<float>(static_cast<double>(0.05f)));
    const TweenState no_length = tween_state(ValueList{
        V(0, 0, 0), R(0, 0, 0, 1), V(0, 0, 0), B(false), E(0), F(0), R(0, 0, 0, 1), F(nan)});
    EXPECT_TRUE(std::isnan(no_length.seconds));
    // A state read in place reuses its room and keeps nothing of the last read.
    TweenState reused = t;
    read_tween(
        ValueList{V(0, 0, 0), R(0, 0, 0, 1), V(0, 0, 0), B(false), E(2), F(0), R(0, 1, 0, 0)},
        reused);
    EXPECT_EQ(reused.turn, TweenTurn::rotation);
    EXPECT_EQ(reused.rotation, (Quat{0, 1, 0, 0}));
    EXPECT_EQ(reused.yaw, 0.0f);
    EXPECT_FALSE(reused.moves());
    EXPECT_TRUE(reused.path.empty());
}

// A tween stored from its record reads back as that tween.
TEST(TweenReads, RecordsReadBackAsTheirTween) {
    TweenRecord r;
    r.from_position = {1, 2, 3};
    r.to_position = {4, 5, 6};
    r.moves = true;
    r.turn = static_cast<std::uint8_t>(TweenTurn::rotation);
    r.rotation = {0, 1, 0, 0};
    r.seconds = 2.5;
    r.ease = static_cast<std::uint8_t>(Ease::bounce);
    r.mode = static_cast<std::uint8_t>(TweenMode::ping_pong);
    r.started = 7;
    r.path = {{1, 1, 1}, {2, 2, 2}};
    const ValueList values = record_values(r);
    EXPECT_EQ(read_record<TweenRecord>(values), r);
    const TweenState t = tween_state(values);
    EXPECT_EQ(t.from_position, r.from_position);
    EXPECT_EQ(t.to_position, r.to_position);
    EXPECT_EQ(t.turn, TweenTurn::rotation);
    EXPECT_EQ(t.rotation, r.rotation);
    EXPECT_EQ(t.seconds, 2.5f);
    EXPECT_EQ(t.ease, r.ease);
    EXPECT_EQ(t.mode, r.mode);
    EXPECT_EQ(t.started, 7.0);
    EXPECT_EQ(t.path, r.path);
}

TEST(TweenReads, EasesAndModes) {
    struct Case {
        std::uint8_t ease, mode;
        float seconds;
        double at;  // world time (started at 1)
        float x;    // expected position x
    };
    const Case cases[] = {
        {0, 0, 2, 2, 5},       // linear half way
        {0, 0, 0, 1.025, 5},   // seconds under 0.05 count as 0.05
        {0, 0, 2, 0, 0},       // before the start
        {0, 0, 2, 9, 10},      // once stays at the end
        {1, 0, 2, 2, 2.5},     // in: t²
        {2, 0, 2, 2, 7.5},     // out
        {3, 0, 2, 1.5, 1.25},  // in_out, first half
        {0, 1, 2, 4, 5},       // loop: 1.5 passes
        {0, 2, 2, 4, 5},       // ping_pong at t = 1.5: half way back
        {0, 2, 2, 5, 0},       // ping_pong at t = 2: home
        {6, 0, 2, 3, 10},      // elastic at exactly 1
        {5, 0, 2, 3, 10},      // bounce ends on the target
    };
    for (const Case& c : cases) {
        const TweenSample s = sample_tween(straight(c.seconds, c.ease, c.mode), c.at);
        EXPECT_NEAR(s.position.x, c.x, 1e-4) << int(c.ease) << " " << int(c.mode) << " " << c.at;
    }
    // back overshoots the target by about 10% near 58% of the time and ends on it.
    float most = 0;
    for (int i = 0; i <= 100; ++i) {
        most = std::max(most, sample_tween(straight(1, 4, 0), 1 + i / 100.0).position.x);
    }
    EXPECT_NEAR(most, 11.0f, 0.05f);
    EXPECT_NEAR(sample_tween(straight(1, 4, 0), 2).position.x, 10.0f, 1e-5);
}

TEST(TweenReads, TurnsAndPaths) {
    TweenState spin;
    spin.turn = TweenTurn::yaw;
    spin.yaw = 2 * std::numbers::pi_v<float>;
    spin.seconds = 1;
    spin.mode = 1;  // loop: one full turn per pass, no jump at the wrap
    const float quarter = rotation::rotation_yaw(sample_tween(spin, 0.25).rotation);
    EXPECT_NEAR(quarter, std::numbers::pi / 2, 1e-4);
    const Quat near_end = sample_tween(spin, 0.999).rotation;
    const Quat start = sample_tween(spin, 1.0).rotation;
    EXPECT_GT(std::abs(near_end.w * start.w + near_end.y * start.y), 0.999f);

    TweenState keep;
    keep.from_rotation = {0, 1, 0, 0};
    keep.seconds = 1;
    EXPECT_EQ(sample_tween(keep, 0.5).rotation, keep.from_rotation);

    // A loop around a square that ends within 5 cm of the start is closed: the curve leaves
    // the start towards the second point without the open end's overshoot.
    TweenState square;
    square.seconds = 1;
    square.mode = 1;
    square.path = {{10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0.04f, 0, 0}};
    const Vec3 closed = sample_tween(square, 0.01).position;
    square.path.back() = {0.06f, 0, 0};
    const Vec3 open = sample_tween(square, 0.01).position;
    // Closed, the curve leaves the start along (second point - last leg's start) / 2, so it
    // dips well below z = 0; open, it leaves along the first leg.
    EXPECT_LT(closed.z, open.z - 0.05f);
    EXPECT_NEAR(open.z, 0.0f, 0.01f);
    EXPECT_NEAR(path_position(square.path, 1.0f, false).x, 0.06f, 1e-5);
    EXPECT_EQ(path_position({}, 0.5f, false), (Vec3{}));
}

TEST(TweenReads, TweenPosesKeepWhatTheTweenLeavesAlone) {
    const float half = std::sqrt(0.5f);
    // From the origin to (10, 0, 0) over 2 s from 0, sampled at 1 s; the turn a rotation to
    // (0, 1, 0, 0).
    auto tween = [](bool moves, TweenTurn turn) {
        TweenState t;
        if (moves) t.to_position = Vec3{10, 0, 0};
        t.turn = turn;
        t.rotation = {0, 1, 0, 0};
        t.seconds = 2;
        return t;
    };
    const Quat quarter{0, half, 0, half};
    struct Case {
        const char* name;
        TweenedPart part;
        PartPose want;
    };
    const Case cases[] = {
        {"moves, the part's rotation stays",
         {1, tween(true, TweenTurn::keep), {3, 4, 5}, quarter},
         {1, quarter, {5, 0, 0}}},
        {"neither moves nor turns",
         {2, tween(false, TweenTurn::keep), {3, 4, 5}, quarter},
         {2, quarter, {3, 4, 5}}},
        {"an unusable rotation is no turn",
         {4, tween(false, TweenTurn::keep), {3, 4, 5}, {0, 0, 0, 0}},
         {4, {0, 0, 0, 1}, {3, 4, 5}}},
        {"a turning tween keeps the position",
         {5, tween(false, TweenTurn::rotation), {3, 4, 5}, {0, 0, 0, 1}},
         {5, rotation::rotation_slerp({0, 0, 0, 1}, {0, 1, 0, 0}, 0.5f), {3, 4, 5}}},
    };
    for (const Case& c : cases) {
        const PartPose got = tween_pose(c.part, 1.0);
        EXPECT_EQ(got.body, c.want.body) << c.name;
        EXPECT_EQ(got.position, c.want.position) << c.name;
        EXPECT_EQ(got.rotation, c.want.rotation) << c.name;
    }
}

}  // namespace
}  // namespace morva::blocks
