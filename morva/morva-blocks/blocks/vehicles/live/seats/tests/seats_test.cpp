// Choosing seats, seating and getting out: refusals, the driver, events in order, motion reset,
// and the exit spot beside walls, vehicles, players and water.

#include "morva/morva-blocks/blocks/vehicles/live/seats/seats.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/vehicles/live/life.h"
#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-blocks/blocks/vehicles/live/tests/vehicle_world.h"
#include "morva/morva-world/characters/move.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/destroy.h"

namespace morva::world::vehicle {
namespace {

using testing::VehicleWorld;

// The parameter type matters: SeatChoice does not convert from a plain int, because that would
// narrow to std::uint8_t.
SeatChoice seat(std::uint8_t i) { return i; }

// All steps share one four-seat car, and each block starts from the seating the previous one left,
// so their order matters.
TEST(Seats, ChoicesAndRefusals) {
    VehicleWorld w;
    w.ground();
    ScriptId car = *spawn_vehicle(w.world, "police_car", {0, 0.85f, 0}, 0, std::nullopt);
    ScriptId owner = w.join(10, 0), other = w.join(12, 0), third = w.join(14, 0);
    // Drops whatever the setup queued, so the emptiness check below speaks only for the refused
    // seatings.
    w.world.events.clear();
    EXPECT_EQ(choose_seat(w.world, owner, car, std::nullopt), seat(1));
    // Seats run from 1 to 4 here, so 0 and 5 fall just outside either end. Both count as full, not
    // taken.
    EXPECT_EQ(choose_seat(w.world, owner, car, 0), SeatChoice(SeatRefusal::full));
    EXPECT_EQ(choose_seat(w.world, owner, car, 5), SeatChoice(SeatRefusal::full));
    EXPECT_EQ(choose_seat(w.world, owner, w.spawn_bare(), std::nullopt),
              SeatChoice(SeatRefusal::full));
    EXPECT_FALSE(seat_player(w.world, owner, car, 0));
    EXPECT_FALSE(seat_player(w.world, owner, car, 9));
    EXPECT_TRUE(w.events().empty());

    // Locked: only the owner; unlocked without an owner: anybody.
    Vehicle record = *w.get<Vehicle>(car);
    // The record is a copy, so a change reaches the world only through the put that follows.
    record.locked = true;
    record.owner = owner;
    w.put(car, record);
    EXPECT_EQ(choose_seat(w.world, other, car, std::nullopt), SeatChoice(SeatRefusal::locked));
    EXPECT_EQ(choose_seat(w.world, owner, car, std::nullopt), seat(1));
    record.locked = false;
    record.owner.reset();
    w.put(car, record);
    EXPECT_EQ(choose_seat(w.world, other, car, std::nullopt), seat(1));

    // Seat 1 makes the driver; asking for a held seat is "taken"; asking for none moves the
    // player to the lowest other free seat, getting out in between.
    ASSERT_TRUE(seat_player(w.world, owner, car, 1));
    EXPECT_EQ(w.get<Vehicle>(car)->driver, owner);
    EXPECT_EQ(choose_seat(w.world, owner, car, 1), SeatChoice(SeatRefusal::taken));
    EXPECT_EQ(choose_seat(w.world, other, car, 1), SeatChoice(SeatRefusal::taken));
    w.world.events.clear();
    // The owner's own seat 1 still counts as held while the seat is chosen, so the lowest free one
    // is 2. Leaving seat 1 also clears the driver, and nobody replaces it until seat 1 is taken
    // again.
    ASSERT_TRUE(seat_player(w.world, owner, car, std::nullopt));
    EXPECT_EQ(w.events(), (std::vector<std::string>{"Exited", "Entered"}));
    EXPECT_EQ(seat_of(w.world, owner)->index, 2);
    EXPECT_FALSE(w.get<Vehicle>(car)->driver);
    ASSERT_TRUE(seat_player(w.world, other, car, 1));
    ASSERT_TRUE(seat_player(w.world, third, car, 3));
    // The owner holds 2, the other player 1 and the third 3, which leaves seat 4 as the only
    // answer. The next player to join then finds the car full.
    ScriptId fourth = w.join(16, 0);
    ASSERT_TRUE(seat_player(w.world, fourth, car, std::nullopt));
    EXPECT_EQ(seat_of(w.world, fourth)->index, 1 + 3);  // 1, 2, 3 taken
    EXPECT_EQ(choose_seat(w.world, w.join(18, 0), car, std::nullopt),
              SeatChoice(SeatRefusal::full));

    // Leaving seat 2 keeps the driver; the driver's exit clears it.
    EXPECT_TRUE(exit_vehicle(w.world, owner));
    EXPECT_EQ(w.get<Vehicle>(car)->driver, other);
    EXPECT_TRUE(exit_vehicle(w.world, other));
    EXPECT_FALSE(w.get<Vehicle>(car)->driver);
    // The first exit removed the seat, so a second one has nothing to leave and reports false.
    EXPECT_FALSE(exit_vehicle(w.world, other));
}

TEST(Seats, SeatingMovesBetweenVehiclesAndResetsMotion) {
    VehicleWorld w;
    w.ground();
    ScriptId a = *spawn_vehicle(w.world, "police_car", {0, 0.85f, 0}, 0, std::nullopt);
    ScriptId b = *spawn_vehicle(w.world, "police_car", {20, 0.85f, 0}, 0, std::nullopt);
    ScriptId p = w.join(10, 10);
    Motion motion = *w.get<Motion>(p);
    // Each value starts away from zero so that a reset shows. Stamina is the counterexample:
    // seating must leave its 4 untouched.
    motion.velocity = {3, 1, 0};
    motion.platform_velocity = {1, 0, 0};
    motion.platform_turn = 2;
    motion.stamina = 4;
    w.put(p, motion);
    // Seat 2 keeps the player from driving the first car, so the driver check at the end can only
    // come from seat 1 of the second.
    ASSERT_TRUE(seat_player(w.world, p, a, 2));
    EXPECT_EQ(w.get<Motion>(p)->velocity, Vec3{});
    EXPECT_EQ(w.get<Motion>(p)->platform_velocity, Vec3{});
    EXPECT_EQ(w.get<Motion>(p)->platform_turn, 0.0f);
    EXPECT_EQ(w.get<Motion>(p)->stamina, 4.0f);
    // Taken after the first seating, so the later comparison covers only the move between cars. It
    // asks for a rise, not an exact step.
    const std::uint32_t placed = w.get<Placements>(p)->count;
    w.world.events.clear();
    ASSERT_TRUE(seat_player(w.world, p, b, std::nullopt));
    ASSERT_EQ(w.world.events.size(), 2u);
    EXPECT_TRUE(w.world.known_events.vehicle_exited.matches(w.world.events[0]));
    // The exit must name the car being left, although the player is already on the way to the
    // other one.
    EXPECT_EQ(blocks::read_record<blocks::VehicleExited>(w.world.events[0].payload).vehicle, a);
    EXPECT_TRUE(blocks::vehicles_context(w.world)->entered.matches(w.world.events[1]));
    EXPECT_EQ(blocks::read_record<blocks::VehicleEntered>(w.world.events[1].payload),
              (blocks::VehicleEntered{p, b, 1}));
    EXPECT_GT(w.get<Placements>(p)->count, placed);
    EXPECT_EQ(w.get<Vehicle>(b)->driver, p);
}

// Each case blocks some of the spots around the car and expects the first one still open, in the
// order left, right, behind, in front, roof.
TEST(Seats, ExitSpots) {
    struct Case {
        const char* name;
        std::vector<std::pair<Vec3, Vec3>> walls;  // centre, size
        bool car_behind = false;
        bool player_left = false;
        Vec3 spot;
    };
    // A car at the origin facing −z (left −x): half width 0.95, half length 2.1, ride 0.85.
    const float y = 0.95f;
    // Spots lie 0.7 m off the body: 0.95 + 0.7 = 1.65 to the left and 2.1 + 0.7 = 2.8 in front.
    // The side walls have their inner faces at x = ±1.8, only 0.15 m past the side spots. The end
    // walls have theirs at z = ±3, 0.2 m past the spots there. The roof spot is 1.6 m above the
    // car's centre, at y = 2.45.
    const Case cases[] = {
        {"open: left", {}, false, false, {-1.65f, y, 0}},
        {"a player by the door does not block", {}, false, true, {-1.65f, y, 0}},
        {"walls on both sides and a car behind: in front",
         {{{-2, 1, 0}, {0.4f, 2, 10}}, {{2, 1, 0}, {0.4f, 2, 10}}},
         true,
         false,
         {0, y, -2.8f}},
        {"boxed in: the roof",
         {{{-2, 1, 0}, {0.4f, 2, 10}},
          {{2, 1, 0}, {0.4f, 2, 10}},
          {{0, 1, 3.2f}, {4, 2, 0.4f}},
          {{0, 1, -3.2f}, {4, 2, 0.4f}}},
         false,
         false,
         {0, 0.85f + 1.6f, 0}},
    };
    for (const Case& c : cases) {
        // A fresh world for each case keeps walls, cars and players from carrying over.
        VehicleWorld w;
        w.ground();
        for (const auto& [at, size] : c.walls) w.part(at, size);
        ScriptId car = *spawn_vehicle(w.world, "police_car", {0, 0.85f, 0}, 0, std::nullopt);
        // Centred at z = 5, this car's front end reaches z = 2.9, just 0.1 m from the spot behind
        // the first car at z = 2.8.
        if (c.car_behind) spawn_vehicle(w.world, "police_car", {0, 0.85f, 5.0f}, 0, std::nullopt);
        // Stands exactly on the expected exit spot, so the case fails if other players count as
        // obstacles.
        if (c.player_left) w.join(-1.65f, 0);
        // Joins far from the car, so a final position beside it can only come from the exit.
        ScriptId p = w.join(30, 30);
        ASSERT_TRUE(seat_player(w.world, p, car, 1)) << c.name;
        ASSERT_TRUE(exit_vehicle(w.world, p)) << c.name;
        const Vec3 at = w.get<Transform>(p)->position;
        EXPECT_NEAR(at.x, c.spot.x, 1e-4f) << c.name;
        EXPECT_NEAR(at.y, c.spot.y, 1e-4f) << c.name;
        EXPECT_NEAR(at.z, c.spot.z, 1e-4f) << c.name;
        EXPECT_FALSE(seat_of(w.world, p)) << c.name;
    }
}

TEST(Seats, ExitOntoWaterAndFromAGoneVehicle) {
    VehicleWorld w;
    // Water without ground: a Water volume from y −3 to 1.
    ScriptId water = w.spawn_bare();
    w.put(water, Transform{{0, -1, 0}, Quat{}});
    Part volume;
    volume.size = {40, 4, 40};
    // With collision off the volume is no solid floor, so the exit has to accept water itself as a
    // place to get out.
    volume.collide = false;
    w.put(water, volume);
    w.put(water, Water{});
    ScriptId boat = *spawn_vehicle(w.world, "plain_boat", {0, 0.2f, 0}, 0, std::nullopt);
    ScriptId p = w.join(10, 10);
    ASSERT_TRUE(seat_player(w.world, p, boat, 1));
    ASSERT_TRUE(exit_vehicle(w.world, p));
    // This is the left side again, the first spot tried, so water below it did not make the exit
    // move on to another.
    EXPECT_NEAR(w.get<Transform>(p)->position.x, -1.7f, 1e-4f);

    // The vehicle destroyed under a rider: the seat goes, "Exited" is queued, nobody moves.
    VehicleWorld v;
    ScriptId bare = v.spawn_bare();
    v.put(bare, Vehicle{"kart"});
    ScriptId rider = v.join(3, 3);
    // The seat is written directly instead of through seat_player, because this vehicle is only a
    // bare entity with a record.
    v.put(rider, Seat{bare, 1});
    const Vec3 before = v.get<Transform>(rider)->position;
    v.world.events.clear();
    EXPECT_TRUE(exit_vehicle(v.world, rider));
    EXPECT_EQ(v.events(), (std::vector<std::string>{"Exited"}));
    // Exact equality is meant: without a usable vehicle the rider must not be shifted at all.
    EXPECT_EQ(v.get<Transform>(rider)->position, before);
    EXPECT_FALSE(seat_of(v.world, rider));
}

TEST(Seats, UnrelatedEditsOfARiderKeepItSeated) {
    VehicleWorld w;
    w.ground();
    ScriptId kart = *spawn_vehicle(w.world, "kart", {0, 2, 0}, 0, std::nullopt);
    ScriptId p = w.join(5, 5, {"gas"});
    ASSERT_TRUE(seat_player(w.world, p, kart, 1));
    ControlInput input;
    input.held_actions = 1;  // gas
    // Drives for ten steps first, so the edits below hit a rider in the middle of a ride.
    for (int i = 0; i < 10; ++i) step_player_move(w.world, p, input);
    const KindIndex motion = *component_by_name(w.world.registry, "Motion");
    const KindIndex player = *component_by_name(w.world.registry, "Player");
    // Neither this edit nor the next touches the rider's Transform, which is what sets them apart
    // from the write that ends the ride.
    ASSERT_TRUE(apply_world_op(w.world, op::SetField{p, motion, 1, Value::number(2.0)}));
    ASSERT_TRUE(apply_world_op(w.world, op::SetComponent{p, player, {}}));
    // An assertion rather than an expectation, because the next line dereferences the seat.
    ASSERT_NE(w.get<Seat>(p), nullptr);
    EXPECT_EQ(w.get<Seat>(p)->vehicle, kart);
    // Writing the rider somewhere else does take it out.
    const KindIndex transform = *component_by_name(w.world.registry, "Transform");
    // Field 0 of Transform is the position, and the new one is far from the kart.
    ASSERT_TRUE(apply_world_op(w.world, op::SetField{p, transform, 0, Value::vec3(30, 1, 30)}));
    EXPECT_EQ(w.get<Seat>(p), nullptr);
}

}  // namespace
}  // namespace morva::world::vehicle
