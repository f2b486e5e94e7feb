// The local player drives a kart against a real server: the client predicts the kart with
// the server's own vehicle code, and every snapshot checks the prediction. With no delay, with
// 100 ms each way, with jitter and with a lost input, driving never needs a hard correction,
// and once the kart stands the client has it where the server has it. With no delay the
// prediction is exact and nothing is replayed.

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-blocks/blocks/vehicles/live/life.h"
#include "morva/morva-blocks/blocks/vehicles/live/seats/seats.h"
#include "morva/morva-blocks/blocks/vehicles/live/status.h"
#include "morva/morva-client/tests/two_worlds.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/characters/mirror_prediction.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::client {
namespace {

using testing::TwoWorlds;
using namespace dravo::game::testing;

dravo::package::Package kart_package() {
    dravo::package::Package package = small_package();
    // Room to drive and roll out without leaving the ground.
    package.entities.push_back(
        entity_at("lot", 0, -1, 0, {{"Part", DataValue(DataMap{{"size", list3(200, 1, 200)}})}}));
    package.manifest.blocks.push_back({"vehicles", DataValue(DataMap{}), 1});
    dravo::package::DataList rows;
    rows.push_back(DataValue(DataMap{{"id", DataValue(std::string("kart"))}}));
    package.manifest.tables.push_back({"vehicles", std::move(rows)});
    return package;
}

TEST(VehiclePrediction, DrivingAgainstTheServer) {
    for (const testing::Conditions& c : testing::scenario_conditions) {
        TwoWorlds t(kart_package());
        t.delay = c.delay;
        t.jitter = c.jitter;
        t.connect();
        for (int i = 0; i < 20; ++i) t.tick({});
        ASSERT_TRUE(t.cw().local_entity) << c.what;
        world::World& server = t.host.world;
        const auto kart = world::vehicle::spawn_vehicle(server, "kart", {0, 0.5f, 4}, 0, t.entity);
        ASSERT_TRUE(kart) << c.what;
        ASSERT_TRUE(world::vehicle::seat_player(server, t.entity, *kart, 1)) << c.what;
        // Settle in the seat, then drive forward turning a little, then let it roll out.
        for (int i = 0; i < 20; ++i) t.tick({});
        const auto seat = world::vehicle::vehicle_drive_state(t.cw().world, t.entity);
        ASSERT_TRUE(seat && seat->is_driver && seat->vehicle == *kart) << c.what;
        t.cw().correction_stats = {};
        const schema::Vec3 start = *world::position_of(server, *kart);
        if (c.lose_one) t.lost.push_back(t.seq + 20);
        for (int i = 0; i < 60; ++i) {
            world::ControlInput gas;
            gas.stick = {i < 30 ? 0.0f : 0.4f, -1.0f};
            t.tick(gas);
        }
        // Roll out until the kart stands on the server, then let the last news arrive.
        auto rolling = [&] { return world::vehicle::vehicle_status(server, *kart)->speed != 0.0f; };
        for (int i = 0; i < 900 && rolling(); ++i) t.tick({});
        ASSERT_FALSE(rolling()) << c.what;
        for (int i = 0; i < 12; ++i) t.tick({});
        const CorrectionStats& stats = t.cw().correction_stats;
        EXPECT_EQ(stats.hard_count, 0u) << c.what;
        if (c.replays_nothing) {
            EXPECT_EQ(stats.replays, 0u) << c.what;
        }
        EXPECT_GT(distance(*world::position_of(server, *kart), start), 5.0f) << c.what;
        EXPECT_LT(
            distance(*world::position_of(t.cw().world, *kart), *world::position_of(server, *kart)),
            0.01f)
            << c.what;
        EXPECT_LT(distance(t.client_position(), t.server_position()), 0.01f) << c.what;
    }
}

}  // namespace
}  // namespace morva::client
