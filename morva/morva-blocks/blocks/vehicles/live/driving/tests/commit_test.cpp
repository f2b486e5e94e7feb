// Vehicle views and rider lists, default seat places, committing motion on server and mirror
// worlds, and riders carried to their seats.

#include "morva/morva-blocks/blocks/vehicles/live/driving/commit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-blocks/blocks/vehicles/live/life.h"
#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-blocks/blocks/vehicles/live/seats/seats.h"
#include "morva/morva-blocks/blocks/vehicles/live/tests/vehicle_world.h"
#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/entities/destroy.h"

namespace morva::world::vehicle {
namespace {

using testing::VehicleWorld;

// Compares axis by axis within 0.00001, so a failure shows which axis is off and, through the
// label, which case.
void expect_near(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

// Pins the seat places used when a vehicle marks none of its own. Seats fill rows from the front,
// left before right, and −z is forward.
TEST(SeatPlaces, DefaultLayoutsPerModel) {
    struct Case {
        const char* name;
        VehicleModel model;
        std::uint8_t seats;
        // Counted from 0, unlike the seat numbers given to seat_player, which start at 1. Slot 4
        // of the truck is the left seat of row 2: rows are 0.9 m apart, so −2.1 + 2 × 0.9 = −0.3.
        std::uint8_t slot;
        Vec3 offset;
    } cases[] = {
        {"car driver", VehicleModel::car, 4, 0, {-0.4275f, -0.03f, -1.0f}},
        {"car front passenger", VehicleModel::car, 4, 1, {0.4275f, -0.03f, -1.0f}},
        {"car back left", VehicleModel::car, 4, 2, {-0.4275f, -0.03f, 1.0f}},
        {"car back right", VehicleModel::car, 4, 3, {0.4275f, -0.03f, 1.0f}},
        {"one-seat kart", VehicleModel::kart, 1, 0, {0, 0.45f, 0}},
        {"two-seat kart", VehicleModel::kart, 2, 1, {0.315f, 0.45f, 0}},
        {"truck row 0", VehicleModel::truck, 6, 0, {-0.495f, 0.405f, -2.1f}},
        {"truck row 1", VehicleModel::truck, 6, 3, {0.495f, 0.405f, -1.2f}},
        {"truck row 2", VehicleModel::truck, 6, 4, {-0.495f, 0.405f, -0.3f}},
        {"boat", VehicleModel::boat, 6, 4, {-0.45f, 0.675f, 1.5f}},
    };
    for (const Case& c : cases) {
        expect_near(seat_offset(builtin_fit(c.model), c.seats, c.slot), c.offset, c.name);
    }
    // The lift raises default places only: −0.03 + 0.2 = 0.17 for slot 0. The marked slot 1 is
    // used as given, its height staying 2 rather than 2.2.
    BodyFit lifted = builtin_fit(VehicleModel::car);
    lifted.seat_lift = 0.2f;
    lifted.seats[1] = {true, {1, 2, 3}};
    expect_near(seat_offset(lifted, 4, 0), {-0.4275f, 0.17f, -1.0f}, "lifted");
    expect_near(seat_offset(lifted, 4, 1), {1, 2, 3}, "marked");
}

// Covers the read-only queries on one world, including what they answer when a component is
// absent.
TEST(VehicleQueries, ViewsRidersAndBounds) {
    VehicleWorld w;
    w.ground();
    ScriptId kart = *spawn_vehicle(w.world, "kart", {0, 0.4f, 0}, 0, std::nullopt);
    auto view = vehicle_view(w.world, kart);
    ASSERT_TRUE(view);
    EXPECT_FLOAT_EQ(view->radius, 0.85f);
    EXPECT_EQ(view->mass, 1.0f);
    // Without a tuning component the mass falls back to 1; the next step puts one back with a mass
    // of 3 to show that it is read when present.
    w.world.store.remove<VehicleTuning>(w.entity(kart));
    EXPECT_EQ(vehicle_view(w.world, kart)->mass, 1.0f);
    w.put(kart, VehicleTuning{24, 14, 30, 2.4f, 0.9f, 1.5f, 3});
    EXPECT_EQ(vehicle_view(w.world, kart)->mass, 3.0f);

    // Unknown kinds seat one.
    ScriptId odd = w.spawn_bare();
    w.put(odd, Vehicle{"hovercraft"});
    EXPECT_EQ(vehicle_seats(w.world, odd), 1);
    EXPECT_EQ(vehicle_seats(w.world, w.spawn_bare()), 1);

    // Riders come by seat index; seats of a destroyed vehicle leave the map.
    ScriptId car = *spawn_vehicle(w.world, "police_car", {10, 0.85f, 0}, 0, std::nullopt);
    // The first to join takes the higher seat, so that seat order and join order differ. The list
    // for one vehicle follows the seats, while the map's list does not.
    ScriptId a = w.join(20, 0), b = w.join(21, 0);
    ASSERT_TRUE(seat_player(w.world, a, car, 2));
    ASSERT_TRUE(seat_player(w.world, b, car, 1));
    auto riders = vehicle_riders(w.world, car);
    ASSERT_EQ(riders.size(), 2u);
    EXPECT_EQ(riders[0].id, b);
    EXPECT_EQ(riders[1].id, a);
    EXPECT_EQ(riders_by_vehicle(w.world).at(car), (std::vector<ScriptId>{a, b}));
    ScriptId gone = w.join(30, 0);
    ScriptId ghost = w.spawn_bare();
    // The seat is written directly, bypassing seat_player, because it has to name an entity that
    // has no Vehicle component here.
    w.put(gone, Seat{ghost, 1});
    EXPECT_EQ(riders_by_vehicle(w.world).count(ghost), 0u);

    // A boat's box reaches its hull's underside; a car's reaches its wheels.
    ScriptId boat = *spawn_vehicle(w.world, "plain_boat", {0, 0, 20}, 0, std::nullopt);
    auto boat_box = vehicle_bounds(w.world, boat, 0);
    ASSERT_TRUE(boat_box);
    expect_near(boat_box->half_extents, {1.0f, 0.5f, 2.5f}, "boat half extents");
    expect_near(boat_box->centre, {0, 0, 20}, "boat centre");
    // With a margin of 0.1 the box runs from 0.725 − 0.825 = −0.1 up to 1.55, so its lower side
    // lies one margin below y = 0.
    auto car_box = vehicle_bounds(w.world, car, 0.1f);
    expect_near(car_box->half_extents, {1.05f, 0.825f, 2.2f}, "car half extents");
    expect_near(car_box->centre, {10, 0.85f - 0.125f, 0}, "car centre");
}

// The components change at once in both kinds of world; the difference is in the physics body. On
// a server it travels to the new pose during the next physics step, on a mirror it is there
// immediately.
TEST(CommitMotion, ServerTargetsMirrorPlacesAtOnce) {
    for (bool mirror : {false, true}) {
        VehicleWorld w("", mirror);
        ScriptId car = w.spawn_bare();
        w.put(car, Transform{{0, 1, 0}, Quat{}});
        w.put(car, Vehicle{"police_car"});
        build_vehicle(w.world, car);
        const BodyHandle body = w.get<VehicleBody>(car)->body;
        VehicleState state;
        state.heading = 0.5f;
        state.velocity = {1, 0, 2};
        // The speed travels in the record handed to the commit, so the test changes a copy and
        // expects that copy to be stored.
        Vehicle record = *w.get<Vehicle>(car);
        record.speed = 3;
        commit_vehicle_motion(w.world, car, {4, 1, 0}, state, record);
        EXPECT_EQ(w.get<Transform>(car)->position, (Vec3{4, 1, 0}));
        EXPECT_EQ(w.get<Transform>(car)->rotation, vehicle_rotation(0.5f, 0, 0));
        EXPECT_EQ(w.get<Vehicle>(car)->speed, 3.0f);
        // Has to be read before the physics step, since afterwards both worlds give 4.
        const float x_now = w.world.physics->body_position(body).x;
        EXPECT_EQ(x_now, mirror ? 4.0f : 0.0f) << mirror;
        // One step is enough for the server's body to cover the whole 4 m to its target.
        w.world.physics->step_physics(1.0f / 30);
        EXPECT_NEAR(w.world.physics->body_position(body).x, 4.0f, 1e-4f) << mirror;
    }
}

// A commit with a NaN or infinite value must leave the last good pose in place and store a zero
// velocity.
TEST(CommitMotion, NonFiniteMotionKeepsTheVehicleAndStopsIt) {
    VehicleWorld w;
    ScriptId car = *spawn_vehicle(w.world, "police_car", {1, 1, 1}, 0, std::nullopt);
    VehicleState moving = *w.get<VehicleState>(car);
    moving.velocity = {5, 0, 0};
    // A good commit first, so the kept position (2, 1, 1) can be told apart from the spawn point
    // (1, 1, 1).
    commit_vehicle_motion(w.world, car, {2, 1, 1}, moving, *w.get<Vehicle>(car));
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        Vec3 position;
        VehicleState state;
    };
    VehicleState bad_velocity = moving;
    bad_velocity.velocity.x = std::numeric_limits<float>::infinity();
    VehicleState bad_heading = moving;
    bad_heading.heading = nan;
    for (const Case& c :
         {Case{"position", {nan, 1, 1}, moving}, Case{"velocity", {3, 1, 1}, bad_velocity},
          Case{"heading", {3, 1, 1}, bad_heading}}) {
        // Each state passed in carries a non-zero velocity, so a zero read back proves that it was
        // not simply stored, even after an earlier case has stopped the car.
        commit_vehicle_motion(w.world, car, c.position, c.state, *w.get<Vehicle>(car));
        EXPECT_EQ(w.get<Transform>(car)->position, (Vec3{2, 1, 1})) << c.name;
        EXPECT_EQ(w.get<VehicleState>(car)->velocity, Vec3{}) << c.name;
        EXPECT_EQ(w.get<VehicleState>(car)->heading, 0.0f) << c.name;
    }
}

// Riders start several metres from the car, so they can reach the expected places only by being
// carried there.
TEST(CommitMotion, RidersFollowTheirSeats) {
    VehicleWorld w;
    w.ground();
    ScriptId car = *spawn_vehicle(w.world, "police_car", {0, 0.85f, 0}, 0, std::nullopt);
    ScriptId driver = w.join(5, 5), passenger = w.join(6, 5);
    seat_player(w.world, driver, car, 1);
    seat_player(w.world, passenger, car, 4);
    VehicleState state = *w.get<VehicleState>(car);
    state.heading = 1.5707964f;  // facing −x: the car's left is +z
    commit_vehicle_motion(w.world, car, {10, 0.85f, 0}, state, *w.get<Vehicle>(car));
    // Seat 1 at (−0.4275, −0.03, −1.0) turned a quarter: (−1.0, −0.03, 0.4275) from the centre.
    expect_near(w.get<Transform>(driver)->position, {9.0f, 0.82f, 0.4275f}, "driver");
    // Seat 4 is slot 3 at (0.4275, −0.03, 1.0). The quarter turn makes it (1.0, −0.03, −0.4275),
    // added to the car at (10, 0.85, 0).
    expect_near(w.get<Transform>(passenger)->position, {11.0f, 0.82f, -0.4275f}, "passenger");
    EXPECT_EQ(w.get<Transform>(driver)->rotation, rotation::heading_rotation(1.5707964f));
    const PlayerBody* body = w.get<PlayerBody>(driver);
    // A rider's place is held in the transform, the player body component and the physics body,
    // and all three must agree after a commit.
    EXPECT_EQ(body->position, w.get<Transform>(driver)->position);
    EXPECT_EQ(body->vertical_speed, 0.0f);
    // No physics step has run since the commit, so this shows that the rider's body is moved at
    // once, even on a server world.
    const Vec3 pose = w.world.physics->body_position(body->body);
    expect_near(pose, body->position, "driver body");

    // Without a body the components are written but nobody moves.
    ScriptId bare = w.spawn_bare();
    // This vehicle is put together by hand without build_vehicle, which leaves it with no physics
    // body.
    w.put(bare, Transform{{0, 0, 0}, Quat{}});
    w.put(bare, Vehicle{"police_car"});
    ScriptId rider = w.join(-5, 0);
    w.put(rider, Seat{bare, 2});
    // Taken after the seat is assigned, so the comparison below covers the commit alone.
    const Vec3 before = w.get<Transform>(rider)->position;
    commit_vehicle_motion(w.world, bare, {3, 0, 0}, VehicleState{}, *w.get<Vehicle>(bare));
    EXPECT_EQ(w.get<Transform>(bare)->position, (Vec3{3, 0, 0}));
    EXPECT_EQ(w.get<Transform>(rider)->position, before);
}

}  // namespace
}  // namespace morva::world::vehicle
