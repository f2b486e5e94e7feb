// Two worlds: players stand on a platform that a tween moves on the server. The client draws
// the platform at the predicted clock and another rider from the snapshots a few ticks back;
// riding carries that rider along so that it stays on the platform as drawn. The local player
// rides it too: prediction moves the platform under it as the server will, so riding needs no
// hard correction, an exact prediction replays nothing, and the drawn player stays on the
// drawn platform.

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-blocks/runtime/tweens/tween_reads.h"
#include "morva/morva-client/poses/poses.h"
#include "morva/morva-client/prediction/prediction.h"
#include "morva/morva-client/tests/two_worlds.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/characters/mirror_prediction.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::client {
namespace {

using namespace testing;
using namespace world::testing;

TEST(RidingScenario, ARiderStaysOnTheDrawnPlatform) {
    dravo::package::Package package = small_package();
    package.manifest.blocks.push_back({"effects", DataValue(DataMap{}), 1});
    TwoWorlds t(std::move(package));
    world::World& server = t.host.world;
    // A 4 x 1 x 4 platform at the origin that moves 3 m per second along x, from world time 0.
    const world::ScriptId lift = *world::allocate_script_id(server);
    ASSERT_TRUE(world::spawn_with_id(server, lift));
    server.store.insert(*world::entity_by_id(server, lift),
                        world::Transform{{0, 0, 0}, schema::Quat{}});
    server.store.insert(*world::entity_by_id(server, lift), world::Part{0, {4, 1, 4}});
    const auto tween = world::component_by_name(server.registry, "Tween");
    ASSERT_TRUE(tween);
    world::set_component(server, lift, *tween,
                         {V(0, 0, 0), R(0, 0, 0, 1), V(300, 0, 0), B(true), E(0), F(0),
                          R(0, 0, 0, 1), F(100), E(0), E(0), F(0), L({})});
    // Another player's character, moved by the server only.
    const world::ScriptId rider = *world::allocate_script_id(server);
    ASSERT_TRUE(world::spawn_with_id(server, rider));
    server.store.insert(*world::entity_by_id(server, rider), world::Player{"bob"});
    server.store.insert(*world::entity_by_id(server, rider),
                        world::Transform{{0, 1.4f, 0}, schema::Quat{}});
    t.connect();
    const blocks::TweenState state = *blocks::tween_of(server, lift);
    // The server poses the platform from world time, and its rider stands on its top; a
    // snapshot's poses belong to the time two ticks before its tick, as the view pairs them.
    auto place = [&] {
        const double time = (static_cast<double>(server.tick) + 1 - 2) / server.tick_hz;
        const schema::Vec3 p = blocks::sample_tween(state, time).position;
        server.store.get_mut<world::Transform>(*world::entity_by_id(server, lift))->position = p;
        server.store.get_mut<world::Transform>(*world::entity_by_id(server, rider))->position = {
            p.x, 1.4f, p.z};
    };
    for (int i = 0; i < 60; ++i) {
        place();
        t.tick(world::ControlInput{});
        if (::testing::Test::HasFatalFailure()) return;
    }
    ClientWorld& cw = t.cw();
    ASSERT_TRUE(cw.local_entity);
    const PoseFrame frame = build_pose_frame(cw, t.now, cw.world.tick_hz);
    ASSERT_FALSE(frame.tween_parts.empty());
    const Pose platform = *pose_of(cw, frame, lift, 0);
    const Pose drawn = *pose_of(cw, frame, rider, 0);
    const Pose snapshot = *sample_snapshot(frame.bracket, rider);
    // Drawn from the snapshots alone the rider would lag behind the moving platform.
    EXPECT_GT(platform.position.x - snapshot.position.x, 0.15f);
    EXPECT_NEAR(drawn.position.x, platform.position.x, 0.02f);
    EXPECT_NEAR(drawn.position.y, 1.4f, 1e-4);
    EXPECT_EQ(cw.ride_states.at(rider).standing, 1u);
}

// A 6 x 0.5 x 6 kinematic platform at the origin, its top at y = 0, that the effects block moves
// 3 m along x between world times 2 s and 5 s, then leaves standing.
dravo::package::Package lift_package() {
    dravo::package::Package package = small_package();
    package.manifest.blocks.push_back({"effects", DataValue(DataMap{}), 1});
    package.entities.push_back(
        entity_at("lift", 0, -0.25, 0,
                  {{"Part", DataValue(DataMap{{"size", list3(6, 0.5, 6)},
                                              {"body", DataValue(std::string("kinematic"))}})},
                   {"Tween", DataValue(DataMap{{"from_position", list3(0, -0.25, 0)},
                                               {"to_position", list3(3, -0.25, 0)},
                                               {"moves", DataValue(true)},
                                               {"seconds", DataValue(3.0)},
                                               {"ease", DataValue(std::string("linear"))},
                                               {"started", DataValue(2.0)}})}}));
    return package;
}

TEST(RidingScenario, TheLocalPlayerRidesAPartTheServerMoves) {
    for (const testing::Conditions& c : testing::scenario_conditions) {
        TwoWorlds t(lift_package());
        t.delay = c.delay;
        t.jitter = c.jitter;
        world::World& server = t.host.world;
        const world::ScriptId lift = *world::entity_by_name(server, "lift");
        // Another player rides along, moved by the server alone.
        const world::ScriptId bob =
            dravo::game::player_entity(t.host, join_player_for_test(t.host, "bob"));
        t.connect();
        for (int i = 0; i < 40; ++i) t.tick({});
        ClientWorld& cw = t.cw();
        ASSERT_TRUE(cw.local_entity) << c.what;
        cw.correction_stats = {};
        const float start_x = t.server_position().x;
        ASSERT_NEAR(t.server_position().y, 0.9f, 0.05f) << c.what << ": standing on the lift";
        ASSERT_NEAR(world::position_of(server, bob)->y, 0.9f, 0.05f) << c.what << ": bob too";
        // Where the drawn players stand on the drawn platform.
        auto drawn_offsets = [&] {
            const PoseFrame frame = build_pose_frame(cw, t.now, cw.world.tick_hz);
            const float platform = pose_of(cw, frame, lift, 0)->position.x;
            return std::pair(local_view_position(cw, t.now).x - platform,
                             pose_of(cw, frame, bob, 0)->position.x - platform);
        };
        const auto offsets = drawn_offsets();
        if (c.lose_one) t.lost.push_back(t.seq + 40);
        // While the client knows the tween, the platform moves under the predicted player as
        // the server moves it: the prediction holds and the player stays where it stood on the
        // drawn platform.
        float slide = 0.0f;
        float bob_slide = 0.0f;
        CorrectionStats moving;
        for (int i = 0; i < 160; ++i) {
            t.tick({});
            if (::testing::Test::HasFatalFailure()) return;
            if (!blocks::tween_of(cw.world, lift)) continue;
            const auto now = drawn_offsets();
            slide = std::max(slide, std::abs(now.first - offsets.first));
            bob_slide = std::max(bob_slide, std::abs(now.second - offsets.second));
            moving = cw.correction_stats;
        }
        ASSERT_FALSE(blocks::tween_of(server, lift)) << c.what << ": the tween ended";
        if (c.replays_nothing) {
            EXPECT_EQ(moving.replays, 0u) << c.what;
            EXPECT_EQ(moving.soft_count, 0u) << c.what;
        }
        // A correction after the lost input fades out within about one tick of the platform's
        // travel.
        EXPECT_LT(slide, c.lose_one ? 0.05f : 0.001f)
            << c.what << ": the drawn player stays on the drawn platform";
        EXPECT_LT(bob_slide, 0.001f) << c.what << ": riding keeps bob on the drawn platform";
        EXPECT_EQ(cw.ride_states.at(bob).standing, 1u) << c.what;
        EXPECT_EQ(cw.correction_stats.hard_count, 0u) << c.what;
        // Once the part stands, the player standing on it needs at most one correction: the
        // server still carries it for the tween's last step, which the client no longer knows.
        EXPECT_LE(cw.correction_stats.replays - moving.replays, 1u) << c.what;
        EXPECT_NEAR(t.server_position().x - start_x, 3.0f, 0.05f) << c.what << ": carried";
        EXPECT_LT(std::abs(t.client_position().x - t.server_position().x), 0.01f) << c.what;
        EXPECT_LT(std::abs(t.client_position().y - t.server_position().y), 0.01f) << c.what;
    }
}

}  // namespace
}  // namespace morva::client
