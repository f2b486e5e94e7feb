// The vehicle calls from a server script through `@blocks/vehicles`: results as script values,
// optional arguments through the block's front, refusals as errors the script can catch.

#include <gtest/gtest.h>

#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-blocks/blocks/vehicles/live/tests/vehicle_world.h"
#include "morva/morva-world/registry/engine_kinds.h"

namespace morva::world::vehicle {
namespace {

// Runs one server script against a vehicles world and checks it from both sides. The script logs
// what the calls return, with pcall around those that must be refused, and the test then reads the
// components left on the single vehicle. A caught refusal shows up as "false" and its message in
// the log, not among the load errors.
TEST(VehicleCallsFromLuau, ThroughTheBlockModule) {
    dravo::script::testing::HostFixture f;
    // Set before the load, since the script runs against this world and needs its vehicles block
    // and rows.
    f.world = testing::manifest_world();
    auto errors = f.load({{"main", R"(
        local vehicles = require("@blocks/vehicles")
        local car = vehicles.spawn("police_car", Vector3.new(0, 1, 0), 0.5)
        log(typeof(car), vehicles.driving(car), vehicles.driver(car))
        vehicles.drive(car, {Vector3.new(0, 0, -10), Vector3.new(5, 0, -10)}, {loop = true, arrive = 3})
        log(vehicles.driving(car), vehicles.stop(car), vehicles.stop(car))
        vehicles.setTuning(car, {max_speed = 30})
        log(pcall(vehicles.setTuning, car, {grip = 0/0}))
        vehicles.lock(car, true)
        log(pcall(vehicles.spawn, "hovercraft", Vector3.new(0, 0, 0)))
        log(pcall(vehicles.seat, nil, car))
        log(pcall(vehicles.lock))
    )"}});
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].message);
    const auto lines = f.take_log();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "main: Entity false nil");
    // The first stop ends the drive and returns true; the second finds nothing to stop and returns
    // false.
    EXPECT_EQ(lines[1], "main: true true false");
    EXPECT_EQ(lines[2],
              "main: false vehicles.setTuning: argument grip: expected a finite number, got NaN");
    EXPECT_EQ(lines[3], "main: false no vehicle kind \"hovercraft\" in [[vehicles]]");
    EXPECT_EQ(lines[4], "main: false argument 0: expected a player entity");
    EXPECT_EQ(lines[5], "main: false vehicles.lock: argument locked: expected boolean, got nil");
    const auto ids = ids_with_vehicle(f.world);
    // The refused "hovercraft" spawn left no entity behind, so the police car is the only vehicle.
    ASSERT_EQ(ids.size(), 1u);
    const auto entity = entity_by_id(f.world, ids[0]);
    const VehicleTuning* tuning = f.world.store.get<VehicleTuning>(*entity);
    // setTuning changes just the fields it is given: max_speed went to 30, and grip keeps its
    // default 0.9 because the call with NaN wrote nothing.
    EXPECT_EQ(tuning->max_speed, 30.0f);
    EXPECT_EQ(tuning->grip, 0.9f);
    EXPECT_EQ(f.world.store.get<Vehicle>(*entity)->boost_left, 0.0f);
    EXPECT_TRUE(f.world.store.get<Vehicle>(*entity)->locked);
    // 0.5 has an exact float form, so the script's number can be compared without a tolerance.
    EXPECT_EQ(f.world.store.get<VehicleState>(*entity)->heading, 0.5f);
}

}  // namespace
}  // namespace morva::world::vehicle
