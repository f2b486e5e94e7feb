// The render clock's windows and rates, and the pose history's limits and ball snaps.

#include "morva/morva-client/poses/interp.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/balls/reads/balls_context.h"
#include "morva/morva-client/session.h"
#include "morva/morva-client/tests/manifest_world.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::client {
namespace {

constexpr double m = 1000.0 / 30;  // ms per tick at 30 Hz

TEST(RenderClock, FirstSnapshotAndAcceptanceWindows) {
    RenderClock first;
    update_render_clock(first, 30, 10, 1000);
    EXPECT_TRUE(first.valid);
    EXPECT_FALSE(first.playback);
    EXPECT_EQ(first.steady, 0u);
    // The offset is the arrival time less the tick's own time: 1000 - 333.3, about 666.7 ms.
    EXPECT_DOUBLE_EQ(first.offset_ms, 1000 - 10 * m);

    // A second snapshot `ticks` later arriving `late` ms after its expected time.
    struct Case {
        std::uint32_t ticks;
        double late;
        bool followed;  // smoothed into the estimate rather than restarting it
        double offset_change;
    };
    // The rows straddle the limits. At 300 ms late, a gap of 3 ticks is still followed but one of
    // 4 restarts the estimate; with a gap of 1 tick, 600 ms late or 300 ms early restarts it too.
    const Case cases[] = {
        {1, 0, true, 0},      {1, 20, true, 2},     {1, -20, true, -2},
        {1, 10, true, 1},     {1, 300, true, 2},    {3, 300, true, 2},
        {4, 300, false, 300}, {1, 600, false, 600}, {1, -300, false, -300},
    };
    for (const Case& c : cases) {
        // Each case works on its own copy, so no row depends on the one before it.
        RenderClock clock = first;
        const double at = first.offset_ms + (10 + c.ticks) * m + c.late;
        update_render_clock(clock, 30, 10 + c.ticks, static_cast<std::uint64_t>(at));
        // The cast above drops the fraction of a millisecond, so the error is worked out again
        // from the truncated arrival. For tick 11 with no delay, 1033.33 becomes 1033 and the raw
        // error is -0.33 ms, not 0.
        const double expected_raw = static_cast<double>(static_cast<std::uint64_t>(at)) -
                                    (10 + c.ticks) * m - first.offset_ms;
        if (c.followed) {
            // A followed snapshot moves the offset by a tenth of its error, at most 2 ms either
            // way: 20 ms late gives just under 2, and 300 ms late is capped at 2.
            EXPECT_NEAR(clock.offset_ms - first.offset_ms,
                        std::clamp(0.1 * expected_raw, -2.0, 2.0), 1e-9)
                << c.ticks << " " << c.late;
            // `steady` counts ticks, not snapshots, so a gap of 3 adds 3.
            EXPECT_EQ(clock.steady, c.ticks) << c.ticks << " " << c.late;
        } else {
            // A restart takes over the whole error at once and begins again with no steady ticks
            // and no playback.
            EXPECT_NEAR(clock.offset_ms - first.offset_ms, expected_raw, 1e-9) << c.late;
            EXPECT_EQ(clock.steady, 0u) << c.late;
            EXPECT_FALSE(clock.playback) << c.late;
        }
        // The newest tick advances whether the snapshot was followed or restarted the estimate.
        EXPECT_EQ(clock.newest_tick, 10 + c.ticks);
    }
}

TEST(RenderClock, PlaybackRates) {
    struct Case {
        double playback_tick;
        std::optional<double> rate;  // none: no playback (no lag)
    };
    // The newest tick becomes 21, so playback starts 11, 5 and 2 ticks behind it. The largest lag
    // gets the fastest rate, and the smallest ends playback.
    const Case cases[] = {{10, 1.3}, {16, 1.12}, {19, std::nullopt}};
    for (const Case& c : cases) {
        RenderClock clock;
        clock.valid = true;
        clock.newest_tick = 20;
        clock.offset_ms = 0;
        // Tick 21 is due at about 700 ms with a zero offset. The added millisecond makes up for
        // the truncation, so the snapshot does not arrive early.
        const auto now = static_cast<std::uint64_t>(21 * m) + 1;
        // Playback is anchored at the very time of the update, so none of it has elapsed and the
        // tick checked below must equal the starting one.
        clock.playback = RenderClock::Playback{now, c.playback_tick, 1.0};
        update_render_clock(clock, 30, 21, now);
        EXPECT_EQ(clock.playback.has_value(), c.rate.has_value()) << c.playback_tick;
        if (clock.playback && c.rate) {
            EXPECT_DOUBLE_EQ(clock.playback->rate, *c.rate) << c.playback_tick;
            EXPECT_DOUBLE_EQ(clock.playback->tick, c.playback_tick);
        }
    }
}

TEST(PoseHistory, LimitsAndBallSnaps) {
    // The mirror world of a game with the balls block, whose `Ball` holders may snap.
    world::World mirror = client::testing::mirror_world_from(
        "name = \"Balls\"\nengine_api = 1\ntick_hz = 30\nmax_players = 8\n"
        "[blocks.balls]\nversion = \"1\"\n");
    ClientWorld cw{std::move(mirror), 0, {}, {}, {}, {}, {}};
    const auto ball = world::kind_of(cw.world, &blocks::BallsContext::ball);
    ASSERT_TRUE(ball);
    // The kind is looked up at run time, so its values are built from the registry's field
    // defaults, in field order.
    schema::ValueList ball_values;
    for (const auto& field : cw.world.registry.kinds[*ball].fields)
        ball_values.push_back(field.default_value);
    // The third id is the client-local one that the sample count below expects to be missing.
    for (world::ScriptId id : {1u, 2u, 0x80000001u}) {
        ASSERT_TRUE(world::spawn_with_id(cw.world, id));
        cw.world.store.insert(*world::entity_by_id(cw.world, id),
                              world::Transform{{0, 0, 0}, {0, 0, 0, 1}});
        world::set_component(cw.world, id, *ball, ball_values);
    }
    auto move = [&](world::ScriptId id, float x) {
        cw.world.store.get_mut<world::Transform>(*world::entity_by_id(cw.world, id))->position.x =
            x;
    };
    // The first record gives the later ones a pose to measure movement from.
    record_poses(cw, 1);
    ASSERT_EQ(cw.interp.pose_history.size(), 1u);
    EXPECT_EQ(cw.interp.pose_history.back().samples.size(), 2u);  // client-local left out
    move(1, 6);                                                   // 6 m in one tick: over 150 m/s
    // 4 m in one tick is 120 m/s at 30 Hz, under the limit, so this ball must not snap.
    move(2, 4);
    record_poses(cw, 2);
    const auto& samples = cw.interp.pose_history.back().samples;
    EXPECT_TRUE(samples[0].snap);
    EXPECT_FALSE(samples[1].snap);
    record_poses(cw, 2);  // not newer: nothing
    EXPECT_EQ(cw.interp.pose_history.size(), 2u);
    for (std::uint32_t t = 3; t <= 40; ++t) record_poses(cw, t);
    EXPECT_EQ(cw.interp.pose_history.size(), pose_history_limit);
    // Ticks 9 to 40 make 32 entries: the oldest are dropped from the front as new ones arrive.
    EXPECT_EQ(cw.interp.pose_history.front().tick, 9u);
}

TEST(PoseHistory, FarPlayersMoveTowardsTheirRefreshedPose) {
    ClientWorld cw{world::testing::engine_world(), 0, {}, {}, 10.0f, {}, {}};
    cw.world.mirror = true;
    cw.world.tick_hz = 30;  // refresh every 6 ticks
    ASSERT_TRUE(world::spawn_with_id(cw.world, 2));
    const ecs::Entity e = *world::entity_by_id(cw.world, 2);
    cw.world.store.insert(e, world::Transform{{20, 0, 0}, {0, 0, 0, 1}});
    cw.world.store.insert(e, world::Player{});
    mirror_state(cw.world).local_server_position = schema::Vec3{0, 0, 0};
    record_poses(cw, 1);
    cw.world.store.get_mut<world::Transform>(e)->position.x = 26;
    record_poses(cw, 2);
    // The 6 m move is spread over the 6 ticks of a refresh, so the first record covers 1 m, from
    // 20 to 21.
    EXPECT_FLOAT_EQ(cw.interp.pose_history.back().samples[0].position.x, 21);
    // One of the six steps is used up, which leaves five.
    EXPECT_EQ(cw.interp.far_blend.at(2).remaining, 5u);
    // The new place is 14 m from the last target and 19 m from the drawn pose, over the limit by
    // either measure.
    cw.world.store.get_mut<world::Transform>(e)->position.x = 40;  // more than 10 m: at once
    record_poses(cw, 3);
    EXPECT_FLOAT_EQ(cw.interp.pose_history.back().samples[0].position.x, 40);
    // The jump removes the blend entry, so no remaining steps can pull later records back towards
    // the old target.
    EXPECT_FALSE(cw.interp.far_blend.contains(2));
}

}  // namespace
}  // namespace morva::client
