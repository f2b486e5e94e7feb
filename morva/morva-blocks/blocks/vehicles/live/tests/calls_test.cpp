// The fifteen script calls through the block runtime: argument and mirror refusals, results,
// clamps, and NaN or infinite numbers that change nothing.

#include "morva/morva-blocks/blocks/vehicles/live/calls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "morva/morva-blocks/blocks/vehicles/live/system/autopilot.h"
#include "morva/morva-blocks/blocks/vehicles/live/life.h"
#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-blocks/blocks/vehicles/live/seats/seats.h"
#include "morva/morva-blocks/blocks/vehicles/live/tests/vehicle_world.h"
#include "morva/morva-world/entities/destroy.h"

namespace morva::world::vehicle {
namespace {

using testing::VehicleWorld;

// An empty id is used both as an argument a call must refuse and as the "nobody" answer expected
// from `driver` and `vehicleOf`.
Value E(std::optional<ScriptId> id) { return Value::entity(id); }
Value N(double v) { return Value::number(v); }
// An optional argument travels as a list: empty when left out, one element when given. The slot
// itself stays, so later arguments keep their positions.
Value opt() { return Value::list({}); }
Value opt(Value v) { return Value::list({std::move(v)}); }
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// The inherited constructors let a test pick its settings text, or a mirror world with `true` as
// second argument.
struct CallWorld : VehicleWorld {
    using VehicleWorld::VehicleWorld;
    // Goes by name through the block runtime, so its argument checks run before the native. Tests
    // that need to get past those checks call the `vehicles_*` natives directly.
    blocks::BlockCallResult call(std::string_view name, ValueList args) {
        return call_block_function(world, "vehicles", name, args);
    }
    // A call that unexpectedly succeeds yields "(no error)", so the comparison fails with a
    // readable text and `error()` is not read from a successful result.
    std::string error(std::string_view name, ValueList args) {
        auto r = call(name, std::move(args));
        return r ? std::string("(no error)") : r.error();
    }
};

TEST(VehicleCalls, RefusalTexts) {
    CallWorld w;
    ScriptId car = *spawn_vehicle(w.world, "police_car", {0, 1, 0}, 0, std::nullopt);
    ScriptId part = w.part({5, 0.5f, 0}, {1, 1, 1});
    ScriptId npc = w.spawn_bare();
    ScriptId p = w.join(10, 10);
    // Texts are compared whole, so changed wording fails here. Missing and wrong entities differ:
    // an empty id gets "expected a vehicle entity", while a live part gets "is not a vehicle" with
    // its id. For a chase target, an empty id and 999 give the same text.
    struct Case {
        const char* call;
        ValueList args;
        std::string error;
    } cases[] = {
        {"seat", {E(p), E(part), opt()}, fmt::format("entity {} is not a vehicle", part)},
        {"seat", {E(p), E(std::nullopt), opt()}, "argument 1: expected a vehicle entity"},
        {"seat", {E(std::nullopt), E(car), opt()}, "argument 0: expected a player entity"},
        {"exit", {E(npc)}, fmt::format("entity {} is not a player", npc)},
        {"despawn", {E(part)}, fmt::format("entity {} is not a vehicle", part)},
        {"driver", {E(std::nullopt)}, "argument 0: expected a vehicle entity"},
        {"spawn",
         {Value::string("hovercraft"), Value::vec3(0, 0, 0), opt(), opt()},
         "no vehicle kind \"hovercraft\" in [[vehicles]]"},
        {"chase",
         {E(car), E(std::nullopt), opt(), opt(), opt(), opt()},
         "argument 1: expected an entity to chase"},
        {"chase",
         {E(car), E(999), opt(), opt(), opt(), opt()},
         "argument 1: expected an entity to chase"},
    };
    for (const Case& c : cases) EXPECT_EQ(w.error(c.call, c.args), c.error) << c.call;

    // Server-only calls on a mirror world; the four reads still answer there.
    CallWorld m("", true);
    // The vehicle is put together by hand from a bare entity, because the spawn call is itself
    // refused on a mirror.
    ScriptId mine = m.spawn_bare();
    m.put(mine, Transform{{0, 1, 0}, Quat{}});
    m.put(mine, Vehicle{"kart"});
    ScriptId me = m.join(3, 3);
    // Each row passes a full argument list, so being on a mirror is what gets it refused. These
    // eleven and the four reads below make up the fifteen calls; a new call belongs in one of the
    // two groups.
    const std::pair<const char*, ValueList> server_only[] = {
        {"spawn", {Value::string("kart"), Value::vec3(0, 0, 0), opt(), opt()}},
        {"despawn", {E(mine)}},
        {"seat", {E(me), E(mine), opt()}},
        {"exit", {E(me)}},
        {"setTuning", {E(mine), opt(), opt(), opt(), opt(), opt(), opt(), opt()}},
        {"lock", {E(mine), Value::boolean(true)}},
        {"boost", {E(mine), opt()}},
        {"own", {E(me), Value::string("kart"), Value::boolean(true)}},
        {"drive", {E(mine), Value::list({}), opt(), opt(), opt()}},
        {"chase", {E(mine), E(me), opt(), opt(), opt(), opt()}},
        {"stop", {E(mine)}},
    };
    for (const auto& [name, args] : server_only) {
        EXPECT_EQ(m.error(name, args), fmt::format("{} is server-only", name));
    }
    // Nobody was seated, nothing owned and no order given, so the reads answer with an empty
    // entity or false and not with an error.
    EXPECT_EQ(*m.call("driver", {E(mine)}), E(std::nullopt));
    EXPECT_EQ(*m.call("vehicleOf", {E(me)}), E(std::nullopt));
    EXPECT_EQ(*m.call("owns", {E(me), Value::string("kart")}), Value::boolean(false));
    EXPECT_EQ(*m.call("driving", {E(mine)}), Value::boolean(false));
}

TEST(VehicleCalls, SpawnSeatExitDriverAndVehicleOf) {
    CallWorld w;
    w.ground();
    ScriptId p = w.join(10, 10), q = w.join(12, 10);
    // The runtime stops the infinite x before the native runs, and its text names both the call
    // and the argument.
    EXPECT_EQ(w.error("spawn", {Value::string("police_car"), Value::vec3(inf, 0, 0), opt(), opt()}),
              "vehicles.spawn: argument position: expected a finite number, got inf");
    // The native itself spawns a vehicle given a non-finite position at the origin.
    auto spawned = vehicles_spawn(
        w.world, {Value::string("police_car"), Value::vec3(inf, 0, 0), opt(N(1.0)), opt(E(p))});
    // Two layers are checked: the call did not fail, and it returned a value and not nil.
    ASSERT_TRUE(spawned && *spawned);
    const ScriptId car = *(*spawned)->as_entity()->id;
    EXPECT_EQ(w.get<Transform>(car)->position, Vec3{});
    EXPECT_EQ(w.get<VehicleState>(car)->heading, 1.0f);
    EXPECT_EQ(w.get<Vehicle>(car)->owner, p);
    // From here the steps build on each other: q holds seat 2, so p asking for the same seat gets
    // false, which is a result and not an error.
    EXPECT_EQ(*w.call("seat", {E(q), E(car), opt(Value::integer(2))}), Value::boolean(true));
    EXPECT_EQ(*w.call("seat", {E(p), E(car), opt(Value::integer(2))}), Value::boolean(false));
    // q sits in seat 2 and does not count as the driver. With no seat named, p then lands in the
    // driver's seat.
    EXPECT_EQ(*w.call("driver", {E(car)}), E(std::nullopt));
    EXPECT_EQ(*w.call("seat", {E(p), E(car), opt()}), Value::boolean(true));
    EXPECT_EQ(*w.call("driver", {E(car)}), E(p));
    EXPECT_EQ(*w.call("vehicleOf", {E(q)}), E(car));
    EXPECT_EQ(*w.call("exit", {E(q)}), Value::boolean(true));
    // Leaving twice is harmless: the second exit finds no seat and answers false.
    EXPECT_EQ(*w.call("exit", {E(q)}), Value::boolean(false));
    EXPECT_EQ(*w.call("vehicleOf", {E(q)}), E(std::nullopt));
    // The limit reached: nil.
    CallWorld one("max_vehicles = 1");
    one.call("spawn", {Value::string("kart"), Value::vec3(0, 0, 0), opt(), opt()});
    // A full world is a successful call holding no value, unlike the error text for an unknown
    // kind.
    EXPECT_EQ(*one.call("spawn", {Value::string("kart"), Value::vec3(0, 0, 0), opt(), opt()}),
              std::nullopt);
    EXPECT_TRUE(w.call("despawn", {E(car)}));
    EXPECT_FALSE(entity_exists(w.world, car));
}

TEST(VehicleCalls, TuningLockBoostAndOwnership) {
    CallWorld w;
    ScriptId car = *spawn_vehicle(w.world, "police_car", {0, 1, 0}, 0, std::nullopt);
    // Non-finite numbers never pass the block runtime; the native skips them too.
    auto tune = [&](std::vector<std::pair<std::size_t, double>> given) {
        // Slot 0 is the vehicle and slots 1 to 7 are the tuning numbers; those not in `given` stay
        // empty and must keep their stored value.
        ValueList args{E(car), opt(), opt(), opt(), opt(), opt(), opt(), opt()};
        bool finite = true;
        for (auto [i, v] : given) {
            args[i] = opt(N(v));
            finite = finite && std::isfinite(v);
        }
        // One non-finite number makes the runtime refuse the whole call, so the same arguments
        // then go straight to the native, which must accept them and skip the bad numbers.
        if (finite) {
            ASSERT_TRUE(w.call("setTuning", args));
        } else {
            EXPECT_FALSE(w.call("setTuning", args));
            ASSERT_TRUE(vehicles_set_tuning(w.world, args));
        }
    };
    tune({{1, 30}, {5, 0.95}});
    VehicleTuning t = *w.get<VehicleTuning>(car);
    EXPECT_EQ(t.max_speed, 30.0f);
    EXPECT_EQ(t.grip, 0.95f);
    EXPECT_EQ(t.accel, 14.0f);
    // Out-of-range numbers are clamped, not refused: 200 becomes 80, -1 becomes 0 and 0.01 becomes
    // 0.1.
    tune({{1, 200}, {5, -1}, {7, 0.01}});
    t = *w.get<VehicleTuning>(car);
    EXPECT_EQ(t.max_speed, 80.0f);
    EXPECT_EQ(t.grip, 0.0f);
    EXPECT_EQ(t.mass, 0.1f);
    // Infinity is skipped and not clamped to a limit, so the 80 set above and the untouched 14 and
    // 30 remain.
    tune({{1, nan}, {2, inf}, {3, -inf}});
    t = *w.get<VehicleTuning>(car);
    EXPECT_EQ(t.max_speed, 80.0f);
    EXPECT_EQ(t.accel, 14.0f);
    EXPECT_EQ(t.brake, 30.0f);
    // Without a tuning: from the defaults.
    w.world.store.remove<VehicleTuning>(w.entity(car));
    tune({{4, 3}});
    EXPECT_EQ(w.get<VehicleTuning>(car)->turn, 3.0f);
    // 24 and not the earlier 80 shows that nothing of the removed tuning survives.
    EXPECT_EQ(w.get<VehicleTuning>(car)->max_speed, 24.0f);

    ASSERT_TRUE(w.call("lock", {E(car), Value::boolean(true)}));
    EXPECT_TRUE(w.get<Vehicle>(car)->locked);

    // No argument gives 1.5 s and 100 is cut to 60. With 1.2 s left, a boost of 0.5 keeps 1.2: the
    // longer time wins and they are not added to 1.7. NaN and infinity leave the 0.5 alone.
    struct Boost {
        float before;
        ValueList seconds;
        float after;
    } boosts[] = {{0, {}, 1.5f},
                  {0, {N(100)}, 60},
                  {1.2f, {N(0.5)}, 1.2f},
                  {0.5f, {N(nan)}, 0.5f},
                  {0.5f, {N(inf)}, 0.5f}};
    for (const Boost& b : boosts) {
        Vehicle v = *w.get<Vehicle>(car);
        v.boost_left = b.before;
        w.put(car, v);
        // Called natively because the runtime would refuse the NaN and infinite rows.
        ASSERT_TRUE(vehicles_boost(w.world, {E(car), Value::list(b.seconds)}));
        EXPECT_EQ(w.get<Vehicle>(car)->boost_left, b.after);
    }

    ScriptId p = w.join(3, 3);
    // Taking away a kind the player never had still succeeds and leaves an empty `Garage` behind.
    ASSERT_TRUE(w.call("own", {E(p), Value::string("car"), Value::boolean(false)}));
    ASSERT_NE(w.get<Garage>(p), nullptr);
    EXPECT_TRUE(w.get<Garage>(p)->kinds.empty());
    // Owning "car" twice stores it once. After "van" is added, owning "car" again moves it to the
    // end, giving van, car.
    for (int i = 0; i < 2; ++i) w.call("own", {E(p), Value::string("car"), Value::boolean(true)});
    w.call("own", {E(p), Value::string("van"), Value::boolean(true)});
    w.call("own", {E(p), Value::string("car"), Value::boolean(true)});
    EXPECT_EQ(w.get<Garage>(p)->kinds, (std::vector<std::string>{"van", "car"}));
    EXPECT_EQ(*w.call("owns", {E(p), Value::string("car")}), Value::boolean(true));
    // Kinds are matched by exact case.
    EXPECT_EQ(*w.call("owns", {E(p), Value::string("Car")}), Value::boolean(false));
    // Two kinds plus 70 new ones would make 72, but the list is held to 64.
    for (int i = 0; i < 70; ++i) {
        w.call("own", {E(p), Value::string("k" + std::to_string(i)), Value::boolean(true)});
    }
    EXPECT_EQ(w.get<Garage>(p)->kinds.size(), 64u);
}

TEST(VehicleCalls, DriveChaseStopAndDriving) {
    CallWorld w;
    ScriptId car = *spawn_vehicle(w.world, "police_car", {0, 1, 0}, 0, std::nullopt);
    // A route without points is accepted but leaves the vehicle without an order.
    ASSERT_TRUE(w.call("drive", {E(car), Value::list({}), opt(), opt(), opt()}));
    EXPECT_EQ(*w.call("driving", {E(car)}), Value::boolean(false));
    ASSERT_TRUE(vehicles_drive(w.world, {E(car), Value::list({Value::vec3(0, 0, -10)}),
                                         opt(Value::boolean(true)), opt(N(nan)), opt(N(3))}));
    EXPECT_EQ(*w.call("driving", {E(car)}), Value::boolean(true));
    const Autopilot route = *autopilot_of(w.world, car);
    // The NaN speed counts as not given and falls back to 24, while the valid arrive distance of 3
    // in the same call is kept.
    EXPECT_EQ(route.speed, 24.0f);
    EXPECT_EQ(route.arrive, 3.0f);
    EXPECT_TRUE(std::get<RouteOrder>(route.order).loop);
    // A chase target need not be a vehicle or a player: a plain part will do. The chase also
    // replaces the running route without a stop in between.
    ScriptId target = w.part({9, 0.5f, 9}, {1, 1, 1});
    ASSERT_TRUE(
        w.call("chase", {E(car), E(target), opt(N(10)), opt(N(-1)), opt(N(30)), opt(N(100))}));
    const Autopilot chase = *autopilot_of(w.world, car);
    // Speed 10 passes as given; lead -1 is raised to 0, offset 30 is cut to 20 and arrive 100 to
    // 50.
    EXPECT_EQ(chase.speed, 10.0f);
    EXPECT_EQ(chase.lead, 0.0f);
    EXPECT_EQ(chase.offset, 20.0f);
    EXPECT_EQ(chase.arrive, 50.0f);
    // True means an order was removed, so the second stop answers false.
    EXPECT_EQ(*w.call("stop", {E(car)}), Value::boolean(true));
    EXPECT_EQ(*w.call("stop", {E(car)}), Value::boolean(false));
    // The id is still set but its entity is gone, and the call refuses it just like an empty one.
    ASSERT_TRUE(destroy_entity(w.world, target));
    EXPECT_EQ(w.error("chase", {E(car), E(target), opt(), opt(), opt(), opt()}),
              "argument 1: expected an entity to chase");
}

}  // namespace
}  // namespace morva::world::vehicle
