// The wall slide, the motion arithmetic and the drive tick at 30 ticks a second on real
// physics: wall stops with their impacts, curbs climbed, coasting, boost, reverse, flight,
// boats on land, the crash threshold, righting a stuck vehicle and the tick stamp.

#include "morva/morva-blocks/blocks/vehicles/live/driving/drive.h"

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-blocks/blocks/vehicles/live/life.h"
#include "morva/morva-blocks/blocks/vehicles/live/seats/seats.h"
#include "morva/morva-blocks/blocks/vehicles/live/driving/slide.h"
#include "morva/morva-blocks/blocks/vehicles/live/tests/vehicle_world.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/characters/move.h"
#include "morva/morva-world/characters/move_settings.h"
#include "morva/morva-world/kits/kits.h"

namespace morva::world::vehicle {
namespace {

using testing::VehicleWorld;

constexpr float dt = 1.0f / 30.0f;

VehicleControl gas(float throttle = 1.0f, float steer = 0.0f) {
    return VehicleControl{throttle, steer, false, false};
}

// A vehicle of the kind standing on the ground at (x, z), settled for a few ticks.
ScriptId parked(VehicleWorld& w, std::string_view kind, float x = 0, float z = 0) {
    ScriptId id = *spawn_vehicle(w.world, kind, {x, 2, z}, 0, std::nullopt);
    for (int i = 0; i < 60; ++i) drive_vehicle(w.world, id, VehicleControl{});
    return id;
}

void set_velocity(VehicleWorld& w, ScriptId id, Vec3 v) {
    VehicleState s = *w.get<VehicleState>(id);
    s.velocity = v;
    w.put(id, s);
}

float forward_speed(VehicleWorld& w, ScriptId id) { return w.get<Vehicle>(id)->speed; }

TEST(Slide, WallsStopDeflectAndLetGo) {
    VehicleWorld w;
    w.ground();
    const BodyFit kart = builtin_fit(VehicleModel::kart);
    // A wall whose near face is at z = −5.
    w.part({0, 1, -5.5f}, {20, 2, 1});
    const Vec3 at{0, 0.4f, 0};
    // No move: nothing.
    SlideResult still = slide_vehicle(w.world, kart, at, 0, 0.000001f, 0, {});
    EXPECT_EQ(still.position, at);
    EXPECT_FALSE(still.hit);
    // The footprint reaches 1.0 m ahead of the centre (its half length).
    // Head-on at 10 m/s from 1 m away: stops 0.04 short, impact 10, 2 m/s back.
    const Vec3 near{0, 0.4f, -5 + 1.0f + 1.0f};
    SlideResult head_on = slide_vehicle(w.world, kart, near, 0, 0, -3, {0, 0, -10});
    EXPECT_TRUE(head_on.hit);
    EXPECT_NEAR(head_on.impact, 10.0f, 1e-4f);
    EXPECT_NEAR(head_on.position.z, -5 + 1.0f + 0.04f, 2e-3f);
    EXPECT_NEAR(head_on.velocity.z, 2.0f, 1e-4f);
    EXPECT_EQ(head_on.position.y, 0.4f);
    // Closer than the skin: backed off by 0.02.
    const Vec3 touching{0, 0.4f, -5 + 1.0f + 0.01f};
    SlideResult backed = slide_vehicle(w.world, kart, touching, 0, 0, -1, {0, 0, -1});
    EXPECT_NEAR(backed.position.z, touching.z + 0.02f, 1e-3f);
    // Along the wall at a shallow angle: the along-wall part of the motion stays.
    SlideResult along = slide_vehicle(w.world, kart, near, 0, 3, -1.5f, {6, 0, -3});
    EXPECT_NEAR(along.position.x, 3.0f, 1e-3f);
    EXPECT_GT(along.position.z, -5 + 1.0f);
    EXPECT_NEAR(along.velocity.x, 6.0f, 1e-4f);
    // Non-finite input moves nothing and stops.
    SlideResult bad = slide_vehicle(w.world, kart, near, 0, std::nanf(""), 0, {1, 0, 1});
    EXPECT_EQ(bad.position, near);
    EXPECT_EQ(bad.velocity, Vec3{});
}

TEST(Slide, CurbsAndStartingInsideAWall) {
    struct Case {
        const char* name;
        float curb_top;
        bool stops;
    } cases[] = {{"0.3 above the underside", 0.1f + 0.3f, false},
                 {"0.4 above the underside", 0.1f + 0.4f, true}};
    for (const Case& c : cases) {
        VehicleWorld w;
        w.ground();
        w.part({0, c.curb_top / 2, -3}, {10, c.curb_top, 0.5f});
        SlideResult r =
            slide_vehicle(w.world, builtin_fit(VehicleModel::kart), {0, 0.4f, 0}, 0, 0, -6, {});
        EXPECT_EQ(r.position.z > -3.0f, c.stops) << c.name;
    }
    // Starting 0.2 m inside a wall: driving out is free, driving deeper is not.
    VehicleWorld w;
    w.ground();
    w.part({0, 1, -5.5f}, {20, 2, 1});
    const BodyFit kart = builtin_fit(VehicleModel::kart);
    const Vec3 inside{0, 0.4f, -5 + 1.0f - 0.2f};
    SlideResult out = slide_vehicle(w.world, kart, inside, 0, 0, 1, {0, 0, 5});
    EXPECT_NEAR(out.position.z, inside.z + 1, 1e-4f);
    SlideResult deeper = slide_vehicle(w.world, kart, inside, 0, 0, -1, {0, 0, -5});
    EXPECT_GT(deeper.position.z, inside.z - 0.1f);
}

TEST(Motion, ArithmeticOfOneTick) {
    VehicleWorld w;
    w.ground();
    ScriptId kart = parked(w, "kart");
    ASSERT_TRUE(w.get<VehicleState>(kart)->grounded);
    EXPECT_NEAR(w.get<Transform>(kart)->position.y, 0.4f, 2e-3f);
    // From standstill, full throttle for one tick: 14/30 m/s forward.
    drive_vehicle(w.world, kart, gas());
    EXPECT_NEAR(forward_speed(w, kart), 14.0f / 30.0f, 1e-5f);
    EXPECT_LT(w.get<Transform>(kart)->position.z, 0.0f);

    // Throttle 0.05 coasts (4 m/s each second); 0.06 accelerates.
    for (auto [throttle, want] :
         {std::pair{0.05f, 5.0f - 4.0f * dt}, std::pair{0.06f, 5.0f + 0.06f * 14.0f * dt}}) {
        VehicleWorld v;
        v.ground();
        ScriptId k = parked(v, "kart");
        set_velocity(v, k, {0, 0, -5});
        drive_vehicle(v.world, k, gas(throttle));
        EXPECT_NEAR(forward_speed(v, k), want, 1e-4f) << throttle;
    }

    // Full reverse never passes 0.4 of the top speed.
    VehicleWorld r;
    r.ground();
    ScriptId back = parked(r, "kart");
    float slowest = 0;
    for (int i = 0; i < 90; ++i) {
        drive_vehicle(r.world, back, gas(-1));
        slowest = std::min(slowest, forward_speed(r, back));
    }
    EXPECT_NEAR(slowest, -9.6f, 1e-3f);
}

TEST(Motion, BoostChargeAndTopSpeed) {
    VehicleWorld w;
    w.ground();
    ScriptId kart = parked(w, "kart");
    VehicleState s = *w.get<VehicleState>(kart);
    s.charge = 0.99f;
    w.put(kart, s);
    VehicleControl boost = gas();
    boost.boost = true;
    drive_vehicle(w.world, kart, boost);
    EXPECT_EQ(w.get<Vehicle>(kart)->boost_left, 0.0f);
    EXPECT_NEAR(w.get<VehicleState>(kart)->charge, 0.99f + dt / 5, 1e-6f);
    s = *w.get<VehicleState>(kart);
    s.charge = 1.0f;
    w.put(kart, s);
    drive_vehicle(w.world, kart, boost);
    EXPECT_NEAR(w.get<Vehicle>(kart)->boost_left, 1.5f - dt, 1e-6f);
    EXPECT_EQ(w.get<VehicleState>(kart)->charge, 0.0f);
    // While boosting the top speed is 1.5 × 24.
    set_velocity(w, kart, {0, 0, -40});
    drive_vehicle(w.world, kart, gas());
    EXPECT_NEAR(forward_speed(w, kart), 40 - 0.5f * 30 * dt, 1e-3f);
    set_velocity(w, kart, {0, 0, -36.1f});
    drive_vehicle(w.world, kart, gas());
    EXPECT_NEAR(forward_speed(w, kart), 36.0f, 1e-3f);
}

TEST(Motion, FlightBoatsOnLandAndTilt) {
    VehicleWorld w;
    w.ground();
    // Airborne: no steering, the horizontal velocity kept, vy falls 20 m/s each second.
    ScriptId kart = *spawn_vehicle(w.world, "kart", {0, 10, 0}, 0, std::nullopt);
    set_velocity(w, kart, {1, 0, -3});
    drive_vehicle(w.world, kart, gas(1, 1));
    const VehicleState* s = w.get<VehicleState>(kart);
    EXPECT_EQ(s->heading, 0.0f);
    EXPECT_FLOAT_EQ(s->velocity.x, 1.0f);
    EXPECT_FLOAT_EQ(s->velocity.z, -3.0f);
    EXPECT_NEAR(s->velocity.y, -20 * dt, 1e-5f);
    EXPECT_FALSE(s->grounded);

    // A boat on land crawls: at most 0.08 of its top speed.
    ScriptId boat = parked(w, "plain_boat", 20, 0);
    float fastest = 0;
    for (int i = 0; i < 120; ++i) {
        drive_vehicle(w.world, boat, gas());
        fastest = std::max(fastest, forward_speed(w, boat));
    }
    EXPECT_LE(fastest, 0.08f * 24 + 1e-4f);
    EXPECT_GT(fastest, 0.5f);

    // On a steep ramp the pitch is held to 0.7.
    VehicleWorld r;
    r.ground();
    ScriptId ramp = r.spawn_bare();
    r.put(ramp, Transform{{0, 0, -3}, rotation::rotation_from_euler(1.2f, 0, 0)});
    Part p;
    p.size = {6, 0.2f, 8};
    r.put(ramp, p);
    scene::build_parts(r.world, ramp);
    ScriptId climber = *spawn_vehicle(r.world, "kart", {0, 2.5f, -3}, 0, std::nullopt);
    for (int i = 0; i < 30; ++i) {
        drive_vehicle(r.world, climber, VehicleControl{});
        EXPECT_LE(std::fabs(r.get<VehicleState>(climber)->pitch), 0.7f);
    }
}

TEST(DriveTick, CurbClimbedWallsAndTheCrashThreshold) {
    // A 0.3 m curb is climbed within a tick of reaching it (the climb's vertical speed throws
    // the kart up a little); it then rides on the curb's top.
    VehicleWorld w;
    w.ground();
    w.part({0, 0.15f, -25}, {10, 0.3f, 40});
    ScriptId kart = parked(w, "kart");
    for (int i = 0; i < 90 && w.get<Transform>(kart)->position.z > -6; ++i) {
        drive_vehicle(w.world, kart, gas());
    }
    ASSERT_LT(w.get<Transform>(kart)->position.z, -6.0f);
    EXPECT_GT(w.get<Transform>(kart)->position.y, 0.69f);
    for (int i = 0; i < 30; ++i) drive_vehicle(w.world, kart, VehicleControl{});
    EXPECT_GT(w.get<Transform>(kart)->position.z, -45.0f + 1.0f);
    EXPECT_NEAR(w.get<Transform>(kart)->position.y, 0.7f, 1e-4f);
    EXPECT_TRUE(w.get<VehicleState>(kart)->grounded);

    // Flying into a wall at exactly 8 m/s crashes nothing; at 8.01 it does.
    for (float speed : {8.0f, 8.01f}) {
        VehicleWorld v;
        ScriptId wall = v.part({0, 5, -2}, {20, 20, 1});
        ScriptId k = *spawn_vehicle(v.world, "kart", {0, 5, 0}, 0, std::nullopt);
        set_velocity(v, k, {0, 0, -speed});
        v.world.events.clear();
        for (int i = 0; i < 10; ++i) drive_vehicle(v.world, k, VehicleControl{});
        const bool crashed = std::ranges::count(v.events(), std::string("Crashed")) == 1;
        EXPECT_EQ(crashed, speed > 8.0f) << speed;
        if (crashed) {
            EXPECT_EQ(v.world.events.front().payload,
                      (ValueList{Value::entity(k), Value::entity(wall),
                                 Value::number(static_cast<double>(speed))}));
        }
        EXPECT_GT(v.get<Bump>(k)->impact, -1.0f);
        EXPECT_EQ(v.get<VehicleBody>(k)->stepped_at, v.world.tick);
    }
}

TEST(DriveTick, StuckAgainstAWallRightsAndFlips) {
    VehicleWorld w("respawn_flipped = 1");
    w.ground();
    w.part({0, 1, -3}, {20, 2, 1});
    ScriptId kart = parked(w, "kart");
    w.world.events.clear();
    int ticks = 0;
    while (w.events().empty() && ticks < 200) {
        drive_vehicle(w.world, kart, gas());
        ++ticks;
    }
    ASSERT_EQ(w.events(), (std::vector<std::string>{"Flipped"}));
    // Driving 1.6 m to the wall, then a second of pushing.
    EXPECT_GT(ticks, 30);
    EXPECT_LT(ticks, 60);
    // Backed off 1.5 m away from the wall, stopped, level.
    EXPECT_GT(w.get<Transform>(kart)->position.z, -1.8f);
    EXPECT_EQ(w.get<VehicleState>(kart)->velocity, Vec3{});
    EXPECT_EQ(w.get<Vehicle>(kart)->speed, 0.0f);
    EXPECT_EQ(w.get<VehicleState>(kart)->stuck, 0.0f);

    // Never righted with respawn_flipped 0.
    VehicleWorld never("respawn_flipped = 0");
    never.ground();
    never.part({0, 1, -3}, {20, 2, 1});
    ScriptId k = parked(never, "kart");
    never.world.events.clear();
    for (int i = 0; i < 200; ++i) drive_vehicle(never.world, k, gas());
    EXPECT_TRUE(never.events().empty());
}

TEST(DriveTick, DriverSteersThroughCharacterMotionAndFrozenCoasts) {
    VehicleWorld w;
    w.ground();
    ScriptId kart = parked(w, "kart");
    ScriptId p = w.join(5, 5, {"gas", "brake", "drift", "boost"});
    ASSERT_TRUE(seat_player(w.world, p, kart, 1));
    ControlInput input;
    input.held_actions = 1;  // gas
    input.stick = {1, 0};    // steer right
    for (int i = 0; i < 30; ++i) step_player_move(w.world, p, input);
    EXPECT_GT(forward_speed(w, kart), 5.0f);
    EXPECT_LT(w.get<VehicleState>(kart)->heading, 0.0f);
    EXPECT_EQ(w.get<Transform>(p)->position, w.get<PlayerBody>(p)->position);
    const float before = forward_speed(w, kart);
    Player frozen = *w.get<Player>(p);
    frozen.frozen = true;
    w.put(p, frozen);
    const float heading = w.get<VehicleState>(kart)->heading;
    step_player_move(w.world, p, input);
    EXPECT_NEAR(forward_speed(w, kart), before - 4 * dt, 1e-3f);
    EXPECT_EQ(w.get<VehicleState>(kart)->heading, heading);
}

TEST(DriveTick, KitRulesKeepVehiclesOnTheSideViewPlane) {
    // A kart steering out of the plane: under the 2D kit it stays at z = 0 with no depth speed.
    for (bool kit : {false, true}) {
        SCOPED_TRACE(kit);
        VehicleWorld w;
        w.ground();
        if (kit) {
            insert_view(w.world, dravo::package::ViewKind::two_d_side);
            ASSERT_FALSE(install_kit_slots(w.world, {{"2d", blocks::live_kits().front().hooks()}}));
        }
        // Facing +x, steering a little toward the depth.
        ScriptId kart = *spawn_vehicle(w.world, "kart", {0, 2, 0.5f}, -1.5707964f, std::nullopt);
        for (int i = 0; i < 30; ++i) drive_vehicle(w.world, kart, gas(1.0f, 0.3f));
        const Vec3 at = w.get<Transform>(kart)->position;
        const Vec3 v = w.get<VehicleState>(kart)->velocity;
        if (kit) {
            EXPECT_EQ(at.z, 0.0f);
            EXPECT_EQ(v.z, 0.0f);
            EXPECT_GT(std::fabs(at.x), 0.5f);
        } else {
            EXPECT_GT(std::fabs(at.z - 0.5f), 0.2f);
        }
    }
}

}  // namespace
}  // namespace morva::world::vehicle
