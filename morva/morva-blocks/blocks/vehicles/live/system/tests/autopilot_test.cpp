// Autopilot orders and their step at 30 ticks a second: routes with `DriveArrived`, loops,
// chases that re-arm, lost targets, hand-over to a driver, backing out when stuck, and the
// feelers that see people only on a route.

#include "morva/morva-blocks/blocks/vehicles/live/system/autopilot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-blocks/blocks/vehicles/live/life.h"
#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-blocks/blocks/vehicles/live/seats/seats.h"
#include "morva/morva-blocks/blocks/vehicles/live/tests/system_world.h"
#include "morva/morva-world/entities/destroy.h"

namespace morva::world::vehicle {
namespace {

using testing::ev;
using testing::SystemWorld;

Value points(std::vector<Vec3> ps) {
    ValueList list;
    for (Vec3 p : ps) list.push_back(Value::vec3(p));
    return Value::list(std::move(list));
}
// The loop argument is a list of none or one value, so the boolean is wrapped.
Value flag(bool b) { return Value::list({Value::boolean(b)}); }
const Value no_loop = Value::list({});

// Ignores height, like the arrival test of the step.
float distance_to(SystemWorld& w, ScriptId id, Vec3 p) {
    const Vec3 at = w.get<Transform>(id)->position;
    return std::hypot(at.x - p.x, at.z - p.z);
}

// Checks the limits applied when an order is given; no tick is run, so the step plays no part.
TEST(AutopilotOrders, OptionsAndReplacement) {
    SystemWorld w;
    w.ground();
    ScriptId kart = *spawn_vehicle(w.world, "kart", {0, 0.4f, 0}, 0, std::nullopt);
    // Nothing usable: no order.
    order_route(w.world, kart, points({}), no_loop, std::nullopt, std::nullopt);
    // A vector with a NaN and a value that is not a vector are both skipped, which leaves no
    // points and therefore no order.
    ValueList bad{Value::vec3(std::nanf(""), 0, 0), Value::number(3)};
    order_route(w.world, kart, Value::list(bad), no_loop, std::nullopt, std::nullopt);
    EXPECT_FALSE(autopilot_of(w.world, kart));
    // Speeds held to 0.5 .. max_speed; arrive to 0.5 .. 50.
    struct Case {
        std::optional<float> speed;
        float want;
    } speeds[] = {{std::nullopt, 24}, {0.1f, 0.5f}, {100, 24}, {10, 10}};
    // Each round replaces the order of the round before. The arrive argument of 100 is held to 50
    // every time.
    for (const Case& c : speeds) {
        order_route(w.world, kart, points({{0, 0, -10}}), no_loop, c.speed, 100);
        EXPECT_EQ(autopilot_of(w.world, kart)->speed, c.want);
        EXPECT_EQ(autopilot_of(w.world, kart)->arrive, 50.0f);
    }
    EXPECT_EQ(optional_number(ValueList{Value::list({Value::number(std::nan(""))})}, 0),
              std::nullopt);
    EXPECT_EQ(optional_number(ValueList{Value::list({Value::integer(3)})}, 0), 3.0f);
    // The kart chases itself, which is enough here because only the stored options are read: lead
    // -1 becomes 0 and offset 30 becomes 20.
    order_chase(w.world, kart, kart, std::nullopt, -1, 30, 100);
    const Autopilot chase = *autopilot_of(w.world, kart);
    EXPECT_EQ(chase.lead, 0.0f);
    EXPECT_EQ(chase.offset, 20.0f);
    EXPECT_EQ(chase.arrive, 50.0f);
    EXPECT_TRUE(std::holds_alternative<ChaseOrder>(chase.order));
    // Without tuning the top speed is 24.
    w.world.store.remove<VehicleTuning>(w.entity(kart));
    EXPECT_EQ(autopilot_speed(w.world, kart, std::nullopt), 24.0f);
    EXPECT_TRUE(stop_autopilot(w.world, kart));
    // The first call removed the order, so the second finds none and says so.
    EXPECT_FALSE(stop_autopilot(w.world, kart));
}

// Follows a route of two points to its end, where the order must disappear with a single event.
TEST(AutopilotStep, RouteArrivesOnceAndBrakes) {
    SystemWorld w;
    w.ground();
    ScriptId kart = *spawn_vehicle(w.world, "kart", {0, 0.4f, 0}, 0, std::nullopt);
    const Vec3 a{0, 0, -20}, b{15, 0, -35};
    order_route(w.world, kart, points({a, b}), no_loop, std::nullopt, std::nullopt);
    bool passed_a = false;
    // At most 20 seconds; the loop ends early once the step has removed the order.
    for (int i = 0; i < 600 && autopilot_of(w.world, kart); ++i) {
        w.tick();
        if (auto pilot = autopilot_of(w.world, kart)) {
            // Index 1 means the first point was passed and the second is being driven to. It has
            // to be seen while the order still exists.
            if (std::get<RouteOrder>(pilot->order).next == 1) passed_a = true;
        }
    }
    EXPECT_TRUE(passed_a);
    EXPECT_FALSE(autopilot_of(w.world, kart));
    EXPECT_EQ(w.count(ev("DriveArrived", kart)), 1u);
    // The default arrive distance of 5 plus a metre of slack, since the vehicle still rolls while
    // braking on the arriving tick.
    EXPECT_LE(distance_to(w, kart, b), 5.0f + 1.0f);
    // Slowed toward the final point: nearly stopped when it got there.
    EXPECT_LT(std::fabs(w.get<Vehicle>(kart)->speed), 5.0f);
}

// Covers both sides of looping: a wide loop that keeps going, and one whose points are all within
// reach from the start.
TEST(AutopilotStep, LoopsNeverArriveAndAllClosePointsDoNotSpin) {
    SystemWorld w;
    w.ground();
    ScriptId kart = *spawn_vehicle(w.world, "kart", {0, 0.4f, 0}, 0, std::nullopt);
    order_route(w.world, kart, points({{0, 0, -15}, {15, 0, -15}, {15, 0, 0}}), flag(true), 12.0f,
                std::nullopt);
    w.ticks(600);
    EXPECT_EQ(w.count(ev("DriveArrived", kart)), 0u);
    ASSERT_TRUE(autopilot_of(w.world, kart));

    SystemWorld c;
    c.ground();
    ScriptId k = *spawn_vehicle(c.world, "kart", {0, 0.4f, 0}, 0, std::nullopt);
    // Both points lie 1 m from the kart, inside the arrive distance of 5. `route_aim` goes round
    // once, stops at its pass limit and keeps the order.
    order_route(c.world, k, points({{1, 0, 0}, {0, 0, 1}}), flag(true), std::nullopt, std::nullopt);
    // Clears what spawning queued, so the empty log below shows that the step itself raised
    // nothing.
    c.world.events.clear();
    c.tick();
    ASSERT_TRUE(autopilot_of(c.world, k));
    EXPECT_TRUE(c.log.empty());
}

// Takes a chase through arrival, a target that moves off, a second arrival and the loss of the
// target.
TEST(AutopilotStep, ChaseArrivesRearmsAndLosesItsTarget) {
    SystemWorld w;
    w.ground();
    ScriptId kart = *spawn_vehicle(w.world, "kart", {0, 0.4f, 0}, 0, std::nullopt);
    ScriptId target = w.part({0, 0.5f, -30}, {1, 1, 1});
    order_chase(w.world, kart, target, 10.0f, std::nullopt, std::nullopt, std::nullopt);
    for (int i = 0; i < 300 && w.count(ev("DriveArrived", kart)) == 0; ++i) w.tick();
    EXPECT_EQ(w.count(ev("DriveArrived", kart)), 1u);
    // Two seconds near the target, where `caught` stays set and holds back another event.
    w.ticks(60);  // staying close: no second event
    EXPECT_EQ(w.count(ev("DriveArrived", kart)), 1u);
    ASSERT_TRUE(autopilot_of(w.world, kart));
    // The target jumps far away and the chaser closes in again.
    const Vec3 at = w.get<Transform>(kart)->position;
    // 40 m is well beyond twice the default arrive distance of 4, so the next step clears `caught`
    // and a new arrival can be reported.
    w.put(target, Transform{{at.x, 0.5f, at.z - 40}, Quat{}});
    scene::build_parts(w.world, target);
    for (int i = 0; i < 400 && w.count(ev("DriveArrived", kart)) < 2; ++i) w.tick();
    EXPECT_EQ(w.count(ev("DriveArrived", kart)), 2u);
    // A destroyed target ends the order without an event.
    ASSERT_TRUE(destroy_entity(w.world, target));
    // Taken after the target is destroyed, so the comparison covers only the tick that drops the
    // order.
    const std::size_t events = w.log.size();
    w.tick();
    EXPECT_FALSE(autopilot_of(w.world, kart));
    EXPECT_EQ(w.log.size(), events);
}

// The order names the player, but the distance that counts is the one to the car it sits in.
TEST(AutopilotStep, ChasingASeatedPlayerFollowsItsVehicle) {
    SystemWorld w;
    w.ground();
    ScriptId chaser = *spawn_vehicle(w.world, "kart", {0, 0.4f, 0}, 0, std::nullopt);
    ScriptId car = *spawn_vehicle(w.world, "police_car", {0, 0.85f, -30}, 0, std::nullopt);
    ScriptId p = w.join(20, 20);
    // Seat 2 makes the player a passenger; the driver's place is seat 1, as used in
    // `ADriverTakesOver`.
    ASSERT_TRUE(seat_player(w.world, p, car, 2));
    order_chase(w.world, chaser, p, 10.0f, std::nullopt, std::nullopt, 6.0f);
    for (int i = 0; i < 300 && w.count(ev("DriveArrived", chaser)) == 0; ++i) w.tick();
    EXPECT_EQ(w.count(ev("DriveArrived", chaser)), 1u);
    // Measured to the car, with the arrive distance of 6 given in the order.
    EXPECT_LE(distance_to(w, chaser, w.get<Transform>(car)->position), 6.0f);
}

// Seating a driver in a vehicle under way must end its order.
TEST(AutopilotStep, ADriverTakesOver) {
    SystemWorld w;
    w.ground();
    ScriptId kart = *spawn_vehicle(w.world, "kart", {0, 0.4f, 0}, 0, std::nullopt);
    order_route(w.world, kart, points({{0, 0, -50}}), no_loop, std::nullopt, std::nullopt);
    w.ticks(10);
    ScriptId p = w.join(10, 10);
    ASSERT_TRUE(seat_player(w.world, p, kart, 1));
    // One tick is enough, because the step checks for a driver before it does anything else with
    // the order.
    w.tick();
    EXPECT_FALSE(autopilot_of(w.world, kart));
}

// Needs the stuck timer to fill and the reverse to follow, while the order survives both.
TEST(AutopilotStep, BacksOutWhenStuckAndTriesAgain) {
    SystemWorld w;
    w.ground();
    // A beam from 0.6 m up: it stops the kart's body but passes under its feelers (cast from
    // the kart's centre height, 0.4 m), so the kart pushes at full throttle.
    w.part({0, 1.3f, -8}, {10, 1.4f, 1});
    ScriptId kart = *spawn_vehicle(w.world, "kart", {0, 0.4f, 0}, 0, std::nullopt);
    order_route(w.world, kart, points({{0, 0, -30}}), no_loop, std::nullopt, std::nullopt);
    bool backed = false;
    // Eight seconds, against 0.9 s of pushing before the 1.1 s reverse starts.
    for (int i = 0; i < 240; ++i) {
        w.tick();
        auto pilot = autopilot_of(w.world, kart);
        ASSERT_TRUE(pilot);
        // The timer alone would not prove movement, so the kart must also be rolling backwards
        // while it runs.
        if (pilot->backing > 0 && w.get<Vehicle>(kart)->speed < -0.5f) backed = true;
    }
    EXPECT_TRUE(backed);
}

// Runs the same drive twice, once as a route and once as a chase, and compares how near the kart
// comes to a person in its path.
TEST(AutopilotStep, PeopleBlockRoutesButNotChases) {
    auto closest_pass = [](bool route) {
        SystemWorld w;
        w.ground();
        w.join(0, -12);  // standing in the road
        ScriptId kart = *spawn_vehicle(w.world, "kart", {0, 0.4f, 0}, 0, std::nullopt);
        // Stands at the end point of the route, so both runs head down the same line and only the
        // kind of order differs.
        ScriptId far = w.part({0, 0.5f, -60}, {1, 1, 1});
        if (route) {
            order_route(w.world, kart, points({{0, 0, -60}}), no_loop, std::nullopt, std::nullopt);
        } else {
            order_chase(w.world, kart, far, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        }
        // Starts above any distance the short run can produce.
        float closest = 100;
        for (int i = 0; i < 45; ++i) {
            w.tick();
            const Vec3 at = w.get<Transform>(kart)->position;
            // The person stands at z -12, so adding 12 gives the offset from them.
            closest = std::min(closest, std::hypot(at.x, at.z + 12));
        }
        return closest;
    };
    // The chase runs straight through where the person stands; the route swerves or slows.
    EXPECT_LT(closest_pass(false), 0.5f);
    EXPECT_GT(closest_pass(true), 0.5f);
}

}  // namespace
}  // namespace morva::world::vehicle
