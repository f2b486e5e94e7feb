// Marks of a vehicle's stock body, raised by the body's model offset.

#include "morva/morva-blocks/blocks/vehicles/live/model_mark.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/vehicles/live/life.h"
#include "morva/morva-blocks/blocks/vehicles/live/tests/vehicle_world.h"

namespace morva::world::vehicle {
namespace {

using testing::VehicleWorld;

TEST(VehicleModelMark, MarksOfTheStockBodyOnly) {
    VehicleWorld w;
    w.ground();
    ScriptId cab = *spawn_vehicle(w.world, "marked_car", {0, 2, 0}, 0, std::nullopt);
    ScriptId kart = *spawn_vehicle(w.world, "kart", {6, 2, 0}, 0, std::nullopt);
    ScriptId wall = w.part({0, 1, 20}, {2, 2, 2});
    const float offset = w.get<VehicleBody>(cab)->fit.model_offset;
    auto driver = vehicle_model_mark(w.world, cab, "seat_driver");
    ASSERT_TRUE(driver);
    EXPECT_EQ(*driver, (Vec3{-0.4f, 0.1f + offset, -0.3f}));
    EXPECT_FALSE(vehicle_model_mark(w.world, cab, "Seat_driver"));
    EXPECT_FALSE(vehicle_model_mark(w.world, kart, "seat_driver"));  // no stock body
    EXPECT_FALSE(vehicle_model_mark(w.world, wall, "seat_driver"));  // no VehicleBody
    EXPECT_FALSE(vehicle_model_mark(w.world, 9999, "seat_driver"));
    // A model index past the library (a library replaced since) gives none.
    VehicleBody stale = *w.get<VehicleBody>(cab);
    stale.fit.model_index = 40;
    w.put(cab, stale);
    EXPECT_FALSE(vehicle_model_mark(w.world, cab, "seat_driver"));
}

}  // namespace
}  // namespace morva::world::vehicle
