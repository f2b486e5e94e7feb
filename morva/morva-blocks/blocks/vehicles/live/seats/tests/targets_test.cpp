// What an interact press would do near vehicles and spawners, the prompt texts, the status
// views, and the held server state of a mirror world's driven vehicle.

#include "morva/morva-blocks/blocks/vehicles/live/seats/targets.h"

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-blocks/blocks/vehicles/live/life.h"
#include "morva/morva-blocks/blocks/vehicles/live/mirror.h"
#include "morva/morva-blocks/blocks/vehicles/live/seats/seats.h"
#include "morva/morva-blocks/blocks/vehicles/live/status.h"
#include "morva/morva-blocks/blocks/vehicles/live/tests/vehicle_world.h"
#include "morva/morva-world/vehicles/vehicle_values.h"
#include "morva/morva-world/queries/aimed.h"
#include "morva/morva-world/registry/engine_values.h"

namespace morva::world::vehicle {
namespace {

using testing::VehicleWorld;

// Turns the player's view toward a point (from its eye, 1.5 m above its position).
void aim_at(VehicleWorld& w, ScriptId p, Vec3 target) {
    // Yaw 0 looks along −z, so both horizontal differences are negated: a target due +x gives
    // atan2(−1, 0), a yaw of −π/2. Pitch is positive upward, measured against the horizontal
    // distance. The player must have joined already, since its Transform and its record are both
    // dereferenced.
    const Vec3 at = w.get<Transform>(p)->position;
    const float dx = target.x - at.x, dy = target.y - (at.y + 1.5f), dz = target.z - at.z;
    PlayerRecord* record = player_record_of(w.world, p);
    record->input.yaw = std::atan2(-dx, -dz);
    record->input.pitch = std::atan2(dy, std::hypot(dx, dz));
}

// Wraps the pair in the variant, so both sides of a comparison have the type VehicleTarget.
VehicleTarget vehicle_target(ScriptId v, SeatChoice c) { return VehicleTargetOf{v, c}; }

TEST(InteractTarget, AimedNearbyAndRefusals) {
    VehicleWorld w;
    w.ground();
    ScriptId p = w.join(0, 0);
    EXPECT_EQ(interact_vehicle_target(w.world, p), VehicleTarget(NoTarget{}));
    // A full one-seat vehicle 4 m ahead (its rider has no body) and a free car 1.55 m away.
    ScriptId full = *spawn_vehicle(w.world, "kart", {0, 0.4f, -4}, 0, std::nullopt);
    ScriptId ghost = w.spawn_bare();
    // A Seat component alone occupies the place, so the kart's single seat is gone without a real
    // player in it.
    w.put(ghost, Seat{full, 1});
    // Reach is measured to the body, not the centre: 2.5 − 0.95 = 1.55 m is inside 1.8 m, while
    // the centre would be outside.
    ScriptId car = *spawn_vehicle(w.world, "police_car", {2.5f, 0.85f, 0}, 0, std::nullopt);
    aim_at(w, p, {0, 0.4f, -4});
    // Proves that the aim does hit the full kart, so the car expected next comes from passing over
    // a full vehicle and not from a missed aim.
    EXPECT_EQ(world::aimed_entity(w.world, p, vehicle_aim_reach), full);
    EXPECT_EQ(interact_vehicle_target(w.world, p), vehicle_target(car, std::uint8_t{1}));
    EXPECT_EQ(vehicle_seat_label(w.world, p), "Drive Police Car");

    // Aiming at a locked car of somebody else: that car and the refusal.
    ScriptId owner = w.join(50, 50);
    ScriptId locked = *spawn_vehicle(w.world, "marked_car", {-1, 0.85f, -4.5f}, 0, owner);
    Vehicle record = *w.get<Vehicle>(locked);
    // Only the lock is changed. The owner was already set by the spawn call.
    record.locked = true;
    w.put(locked, record);
    aim_at(w, p, {-1, 0.85f, -3});
    // The free car is still within reach, yet the aimed locked one is reported, because a locked
    // vehicle stops the search and a full one does not.
    EXPECT_EQ(interact_vehicle_target(w.world, p),
              vehicle_target(locked, SeatChoice(SeatRefusal::locked)));
    EXPECT_EQ(vehicle_seat_label(w.world, p), "Locked");
    // The owner sees the row's own name.
    w.world.store.insert(w.entity(owner), Transform{{-1, 0.91f, -2.0f}, Quat{}});
    EXPECT_EQ(vehicle_seat_label(w.world, owner), "Drive Cab");

    // A driver already in the car: the next seat is offered ("Ride"); seated players exit.
    ScriptId driver = w.join(60, 60);
    ASSERT_TRUE(seat_player(w.world, driver, car, 1));
    // Looking up takes every vehicle out of the aim, so the car is now found by distance alone.
    aim_at(w, p, {0, 10, 0});
    EXPECT_EQ(interact_vehicle_target(w.world, p), vehicle_target(car, std::uint8_t{2}));
    // Seat 1 is held, so seat 2 is offered, and only seat 1 is worded as driving.
    EXPECT_EQ(vehicle_seat_label(w.world, p), "Ride");
    EXPECT_EQ(interact_vehicle_target(w.world, driver), VehicleTarget(SeatedTarget{}));
    EXPECT_EQ(vehicle_seat_label(w.world, driver), "Exit");

    // Frozen: nothing.
    Player frozen = *w.get<Player>(p);
    // The car is still in reach with a free seat, so the flag alone must account for the missing
    // target.
    frozen.frozen = true;
    w.put(p, frozen);
    EXPECT_EQ(interact_vehicle_target(w.world, p), VehicleTarget(NoTarget{}));
    EXPECT_FALSE(vehicle_seat_label(w.world, p));
}

TEST(InteractTarget, NearestFirstThenIdsAndInsideIsZero) {
    VehicleWorld w;
    w.ground();
    ScriptId p = w.join(0, 0);
    // With the view turned upward, only the order of the nearby vehicles decides the results
    // below.
    aim_at(w, p, {0, 10, 0});
    ScriptId left = *spawn_vehicle(w.world, "kart", {-1.5f, 0.4f, 0}, 0, std::nullopt);
    // Mirrors the first kart at the same distance, so the tie falls to the lower id.
    ScriptId right = *spawn_vehicle(w.world, "kart", {1.5f, 0.4f, 0}, 0, std::nullopt);
    EXPECT_EQ(interact_vehicle_target(w.world, p), vehicle_target(left, std::uint8_t{1}));
    // The truck surrounds the player, which makes its distance zero. It therefore beats both karts
    // although it was spawned after them.
    ScriptId around = *spawn_vehicle(w.world, "truck", {0, 1.15f, 1}, 0, std::nullopt);
    EXPECT_EQ(interact_vehicle_target(w.world, p), vehicle_target(around, std::uint8_t{1}));
    (void)right;
}

TEST(InteractTarget, SpawnerPads) {
    VehicleWorld w;
    w.ground();
    ScriptId p = w.join(0, 0);
    aim_at(w, p, {0, 10, 0});
    // The pad's centre is at x = 1.5 and it is 2 m wide, so its near edge is at 0.5, well inside
    // the 1.8 m reach.
    ScriptId pad = w.part({1.5f, 0.1f, 0}, {2, 0.2f, 2});
    w.put(pad, VehicleSpawner{"truck", true});
    // An owner-only pad of a kind the player lacks is still a target, so the prompt can say it is
    // locked.
    EXPECT_EQ(interact_vehicle_target(w.world, p), VehicleTarget(SpawnerTarget{pad, false}));
    EXPECT_EQ(vehicle_seat_label(w.world, p), "Locked");
    // Owning the kind is the only thing that changes between the refusal and the permission.
    w.put(p, Garage{{"truck"}});
    EXPECT_EQ(interact_vehicle_target(w.world, p), VehicleTarget(SpawnerTarget{pad, true}));
    EXPECT_EQ(vehicle_seat_label(w.world, p), "Get Truck");
    // This pad is open to everybody and still gives no target: a pad whose use comes back as 2 is
    // skipped, not shown as locked.
    w.put(pad, VehicleSpawner{"hovercraft", false});
    EXPECT_EQ(interact_vehicle_target(w.world, p), VehicleTarget(NoTarget{}));
}

TEST(VehicleStatusView, FieldsAndThresholds) {
    VehicleWorld w;
    ScriptId slow = *spawn_vehicle(w.world, "slow", {}, 0, std::nullopt);
    EXPECT_FALSE(vehicle_status(w.world, slow)->can_boost);
    VehicleTuning one;
    // Exactly 1 is the lowest multiplier that allows boosting, so this checks the edge itself.
    one.boost = 1;
    w.put(slow, one);
    EXPECT_TRUE(vehicle_status(w.world, slow)->can_boost);
    // The crash limit is exclusive: 8.0 is not yet a crash, and 8.01 is.
    w.put(slow, Bump{8.0f});
    EXPECT_FALSE(vehicle_status(w.world, slow)->crashing);
    w.put(slow, Bump{8.01f});
    EXPECT_TRUE(vehicle_status(w.world, slow)->crashing);

    ScriptId police = *spawn_vehicle(w.world, "police_car", {0, 0, 10}, 0, std::nullopt);
    auto status = vehicle_status(w.world, police);
    ASSERT_TRUE(status);
    // The name is that of the body's model, not of the kind the vehicle was spawned as.
    EXPECT_EQ(status->model_name, "car");
    EXPECT_TRUE(status->siren);
    EXPECT_EQ(status->charge, 1.0f);
    ASSERT_TRUE(status->color);
    EXPECT_EQ(status->color->r, 1.0f);
    EXPECT_FLOAT_EQ(status->ride_height, 0.85f);

    EXPECT_FLOAT_EQ(
        vehicle_status(w.world, *spawn_vehicle(w.world, "boat", {0, 0, 30}, 0, std::nullopt))
            ->ride_height,
        0.4f);
    EXPECT_FLOAT_EQ(
        vehicle_status(w.world, *spawn_vehicle(w.world, "plain_boat", {0, 0, 40}, 0, std::nullopt))
            ->ride_height,
        0.2f);

    // A passenger in seat 2 of a four-seat car without marks.
    ScriptId rider = w.join(20, 20);
    ASSERT_TRUE(seat_player(w.world, rider, police, 2));
    auto place = vehicle_drive_state(w.world, rider);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->vehicle, police);
    // The offset is in the vehicle's own frame, where −x is left and −z is ahead, so seat 2 lies
    // to the right and towards the front.
    EXPECT_NEAR(place->offset.x, 0.4275f, 1e-6f);
    EXPECT_NEAR(place->offset.y, -0.03f, 1e-6f);
    EXPECT_NEAR(place->offset.z, -1.0f, 1e-6f);
    EXPECT_FALSE(place->is_driver);
    // A seat in a vehicle that is not built gives no place.
    ScriptId unbuilt = w.spawn_bare();
    // The record is put without building the vehicle, so there is no VehicleBody and both views
    // answer none.
    w.put(unbuilt, Vehicle{"kart"});
    ScriptId other = w.join(25, 25);
    w.put(other, Seat{unbuilt, 1});
    EXPECT_FALSE(vehicle_drive_state(w.world, other));
    EXPECT_FALSE(vehicle_status(w.world, unbuilt));
}

TEST(MirrorVehicle, ServerStateHeldWhileDrivingAndAppliedAfter) {
    VehicleWorld w("", true);
    ScriptId car = w.spawn_bare();
    w.put(car, Transform{{0, 1, 0}, Quat{}});
    w.put(car, Vehicle{"police_car"});
    w.put(car, VehicleState{});
    // Building adds the VehicleBody, whose physics body is compared at the end of the test.
    build_vehicle(w.world, car);
    ScriptId me = w.spawn_bare();
    w.put(me, Transform{{0, 1, 0}, Quat{}});
    // Seat 1 together with being the local player makes this the vehicle the client drives itself.
    w.put(me, Seat{car, 1});
    w.world.local_player = me;
    EXPECT_EQ(own_driven_vehicle(w.world), car);

    // The server values all differ from the local ones, so applying any of them too early would
    // show.
    const Transform server{{7, 1, 2}, Quat{}};
    VehicleState server_state;
    server_state.heading = 0.25f;
    Vehicle server_vehicle = *w.get<Vehicle>(car);
    server_vehicle.speed = 9;
    server_vehicle.boost_left = 2;
    // True means the write was held back instead of applied, and each component is held
    // separately.
    EXPECT_TRUE(hold_server_vehicle_write(w.world, car, "Transform", transform_values(server)));
    EXPECT_TRUE(hold_server_vehicle_write(w.world, car, "VehicleState",
                                          vehicle_state_values(server_state)));
    EXPECT_TRUE(hold_server_vehicle_write(w.world, car, "Vehicle", vehicle_values(server_vehicle)));
    release_driven_vehicle(w.world);  // still driving: nothing moves
    EXPECT_EQ(w.get<Transform>(car)->position, (Vec3{0, 1, 0}));

    // Taking the seat away ends the driving, so the next release may apply what was held.
    w.world.store.remove<Seat>(w.entity(me));
    release_driven_vehicle(w.world);
    EXPECT_EQ(w.get<Transform>(car)->position, (Vec3{7, 1, 2}));
    // The rotation is rebuilt from the held heading of 0.25. The held Transform itself carried an
    // identity rotation.
    EXPECT_EQ(w.get<Transform>(car)->rotation, vehicle_rotation(0.25f, 0, 0));
    EXPECT_EQ(w.get<VehicleState>(car)->heading, 0.25f);
    EXPECT_EQ(w.get<Vehicle>(car)->speed, 9.0f);
    EXPECT_EQ(w.get<Vehicle>(car)->boost_left, 2.0f);
    // The physics body has to follow as well, or it would stay at the old position while the
    // Transform moved.
    EXPECT_EQ(w.world.physics->body_position(w.get<VehicleBody>(car)->body), (Vec3{7, 1, 2}));
    // Nothing is held any more: later writes are not taken.
    EXPECT_FALSE(hold_server_vehicle_write(w.world, car, "Transform", transform_values(server)));
}

}  // namespace
}  // namespace morva::world::vehicle
