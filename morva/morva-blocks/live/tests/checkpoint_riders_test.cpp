// Checkpoints reached from a vehicle: a checkpoint that only the car's box touches counts for
// every rider of the car, as one under their own feet does.
#include <gtest/gtest.h>

#include <algorithm>

#include "morva/morva-blocks/blocks/respawn/live/respawn_record.h"
#include "morva/morva-blocks/blocks/vehicles/live/life.h"
#include "morva/morva-blocks/blocks/vehicles/live/seats/seats.h"
#include "morva/morva-blocks/live/tests/beside_vehicle.h"
#include "morva/morva-blocks/live/tests/economy_world.h"

namespace morva::blocks {
namespace {

TEST(CheckpointRiders, ACarOnACheckpointBringsItsRidersThere) {
    testing::EconomyWorld w(
        "[blocks.teams]\nversion = \"1\"\n[blocks.health]\nversion = \"1\"\n"
        "[blocks.respawn]\nversion = \"1\"\n"
        "[blocks.vehicles]\nversion = \"1\"\n[[vehicles]]\nid = \"car\"\nseats = 4\n");
    w.ground();
    const auto car = world::vehicle::spawn_vehicle(w.world, "car", {0, 0.85f, 0}, 0, std::nullopt);
    ASSERT_TRUE(car);
    const ScriptId a = w.join({5, 0.91f, 5}, "ann"), b = w.join({7, 0.91f, 5}, "bo");
    const ScriptId walker = w.join({-30, 0.91f, 0}, "cy");
    ASSERT_TRUE(world::vehicle::seat_player(w.world, a, *car, std::nullopt));
    ASSERT_TRUE(world::vehicle::seat_player(w.world, b, *car, std::nullopt));
    // A thin checkpoint that only the car's box reaches, well away from the riders' seats.
    const auto slab = testing::slab_beside(w.world, *car);
    ASSERT_TRUE(slab);
    w.part(slab->first, slab->second, {{"Checkpoint", {Value::integer(1), Value::vec3(0, 1, 0)}}});
    for (int i = 0; i < 3; ++i) w.step();
    EXPECT_EQ(respawn_of(w.world, a)->checkpoint, 1);
    EXPECT_EQ(respawn_of(w.world, b)->checkpoint, 1);
    EXPECT_EQ(respawn_of(w.world, walker)->checkpoint, 0);
}

}  // namespace
}  // namespace morva::blocks
