// The snapshot bracket over render ticks, snapshot sampling, the frame's clocks and the
// platforms it lists.
#include "morva/morva-client/poses/pose_frame.h"

#include <gtest/gtest.h>

#include "morva/morva-client/tests/view_fixture.h"

namespace morva::client {
namespace {

using namespace testing;

PoseSample at(world::ScriptId id, float x, std::uint32_t gen = 0, bool snap = false) {
    return PoseSample{{}, {x, 0, 0}, 0, id, gen, snap};
}

TEST(PoseFrame, BracketOverRenderTicks) {
    std::deque<PoseSnapshot> history;
    for (std::uint32_t t : {10u, 11u, 12u, 16u}) history.push_back({{at(1, float(t))}, t});
    struct Case {
        double tick;
        std::optional<std::uint32_t> from, to;
        float alpha;
        std::size_t newer;
    };
    const Case cases[] = {
        {9, 10, std::nullopt, 0, 4},   // nothing at or before: the oldest, all newer
        {-3, 10, std::nullopt, 0, 4},  // invalid clock's render tick
        {10.5, 10, 11, 0.5f, 3},        {11, 11, 12, 0, 2},
        {12.5, 12, std::nullopt, 0, 1},  // the next entry is 4 ticks on: no blend
        {20, 16, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        const SnapshotBracket b = snapshot_bracket(history, c.tick);
        ASSERT_TRUE(b.from) << c.tick;
        EXPECT_EQ(b.from->tick, *c.from) << c.tick;
        EXPECT_EQ(b.to ? std::optional(b.to->tick) : std::nullopt, c.to) << c.tick;
        if (b.to) {
            EXPECT_FLOAT_EQ(b.alpha, c.alpha) << c.tick;
        }
        EXPECT_EQ(history.size() - b.newer_first, c.newer) << c.tick;
        // The drawn position follows the bracket: blended, or the `from` sample.
        const float x = sample_snapshot(b, 1)->position.x;
        EXPECT_FLOAT_EQ(x, b.to ? *c.from + c.alpha * (*c.to - *c.from) : float(*c.from));
    }
    const SnapshotBracket none = snapshot_bracket({}, 5);
    EXPECT_FALSE(none.from);
    EXPECT_FALSE(sample_snapshot(none, 1));
}

TEST(PoseFrame, SamplesNotBlendedAcrossPlacementsOrJumps) {
    std::deque<PoseSnapshot> history;
    history.push_back({{at(1, 0), at(2, 0), at(3, 0)}, 10});
    history.push_back({{at(1, 10), at(2, 10, 1), at(3, 10, 0, true), at(4, 7)}, 11});
    history.push_back({{at(1, 20), at(4, 8), at(5, 9)}, 12});
    const SnapshotBracket b = snapshot_bracket(history, 10.5);
    EXPECT_FLOAT_EQ(sample_snapshot(b, 1)->position.x, 5);  // blended
    EXPECT_FLOAT_EQ(sample_snapshot(b, 2)->position.x, 0);  // another placement generation
    EXPECT_FLOAT_EQ(sample_snapshot(b, 3)->position.x, 0);  // jumped
    EXPECT_FLOAT_EQ(sample_snapshot(b, 4)->position.x, 7);  // first seen later: first sample
    EXPECT_FLOAT_EQ(sample_snapshot(b, 5)->position.x, 9);
    EXPECT_FALSE(sample_snapshot(b, 6));
}

TEST(PoseFrame, ClocksOfTheFrame) {
    ViewWorld v;
    ClientWorld& cw = v.cw;
    cw.interp.pose_history.push_back({{at(1, 0)}, 5});
    PoseFrame invalid = build_pose_frame(cw, 1000, 30);
    EXPECT_DOUBLE_EQ(invalid.render_tick, -3);
    EXPECT_EQ(invalid.bracket.from->tick, 5u);
    EXPECT_DOUBLE_EQ(invalid.snapshot_seconds, 3.0 / 30);
    EXPECT_DOUBLE_EQ(invalid.tween_clock, 0);  // no prediction: the server clock

    cw.interp.clock.valid = true;
    cw.interp.clock.newest_tick = 20;
    cw.interp.clock.offset_ms = 0;
    const std::uint64_t now = 700;  // tick 21 by the estimate
    PoseFrame f = build_pose_frame(cw, now, 30);
    EXPECT_DOUBLE_EQ(f.server_seconds, 21.0 / 30);
    EXPECT_DOUBLE_EQ(f.render_tick, 18);
    EXPECT_DOUBLE_EQ(f.tween_clock, f.server_seconds);

    // Playback caps the render tick; while steady it is pulled towards newest - 1.5.
    cw.interp.clock.playback = RenderClock::Playback{now - 100, 14, 1.0};
    EXPECT_NEAR(build_pose_frame(cw, now, 30).render_tick, 17, 1e-9);  // 14 + 3 ticks
    cw.interp.clock.playback.reset();
    cw.interp.clock.steady = 3;
    EXPECT_DOUBLE_EQ(build_pose_frame(cw, now, 30).render_tick, 18);  // below the floor 18.5
    cw.interp.clock.offset_ms = -50;                                  // estimate at tick 22.5
    EXPECT_NEAR(build_pose_frame(cw, now, 30).render_tick, 18.5 + 1 * 0.3, 1e-9);
    cw.interp.clock.offset_ms = -500;  // far ahead: never past the newest tick
    EXPECT_DOUBLE_EQ(build_pose_frame(cw, now, 30).render_tick, 20);

    // The predicted clock needs a joined player, an acknowledged input and a blending step.
    cw.local_entity = world::PlayerKey{};
    cw.acked_seq = 40;
    EXPECT_FALSE(predicted_clock(cw, now));
    cw.step_blend = StepBlend{true, now - 50, 100, {}};
    EXPECT_DOUBLE_EQ(*predicted_clock(cw, now), (0.5 + (39 - 2)) / 30);
    cw.input_history.push_back(HistoryRecord{});
    cw.input_history.back().seq = 44;
    cw.tick_offset = FadingOffset<float>{0, 0, now, -1.0f};
    EXPECT_DOUBLE_EQ(*predicted_clock(cw, now), (0.5 + 42 - 1) / 30);
    EXPECT_DOUBLE_EQ(build_pose_frame(cw, now, 30).tween_clock, (0.5 + 42 - 1) / 30);
    cw.acked_seq = 0;
    EXPECT_FALSE(predicted_clock(cw, now));
}

TEST(PoseFrame, TweenedCollidablePartsAreThePlatforms) {
    ViewWorld v;
    for (world::ScriptId id : {1u, 2u, 3u, 4u}) {
        const ecs::Entity e = v.place(id, {float(id), 0, 0}, {0, 0.70710677f, 0, 0.70710677f});
        v.w().store.insert(e, world::Part{0, {2, 1, 4}, {}, 1, true, id != 2, true});
        if (id != 3) v.tween_to(id, {0, 0, 0}, {1, 0, 0}, 1);
    }
    const auto parts = tween_parts(v.w());
    ASSERT_EQ(parts.size(), 2u);  // 2 does not collide, 3 has no tween
    EXPECT_EQ(parts[1].id, 4u);
    EXPECT_EQ(parts[0].id, 1u);
    EXPECT_EQ(parts[0].half, (schema::Vec3{1, 0.5f, 2}));
    EXPECT_EQ(parts[0].position, (schema::Vec3{1, 0, 0}));
    EXPECT_NEAR(rotation::rotation_yaw(parts[0].rotation), 1.5707963f, 1e-5);
    EXPECT_TRUE(parts[0].tween.moves());
}

}  // namespace
}  // namespace morva::client
