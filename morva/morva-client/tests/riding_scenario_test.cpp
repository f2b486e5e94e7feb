// Two worlds: another player stands on a platform that a tween moves on the server. The
// client draws the platform at the predicted clock and the rider from the snapshots a few
// ticks back; riding carries the rider along so that it stays on the platform as drawn.

#include <gtest/gtest.h>

#include "morva/morva-blocks/runtime/tween_reads.h"
#include "morva/morva-client/poses.h"
#include "morva/morva-client/tests/two_worlds.h"
#include "morva/morva-world/entities.h"
#include "morva/morva-world/registry.h"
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

}  // namespace
}  // namespace morva::client
