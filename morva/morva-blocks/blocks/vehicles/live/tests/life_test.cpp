// Fitting kinds to stock bodies, spawning with the limit, building and rebuilding bodies, and
// despawning with the two hooks.

#include "morva/morva-blocks/blocks/vehicles/live/life.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-blocks/blocks/vehicles/live/seats/seats.h"
#include "morva/morva-blocks/blocks/vehicles/live/tests/vehicle_world.h"
#include "morva/morva-world/entities/destroy.h"
#include "morva/morva-world/registry/engine_kinds.h"

namespace morva::world::vehicle {
namespace {

using testing::VehicleWorld;

// Checks how a vehicle gets its body and how it loses it, one stage to a test. A VehicleDef is
// fitted to a stock model, a spawn puts an entity with state and a body in the world,
// build_vehicle runs again on live entities, and a despawn or destroy empties the seats. Results
// are read from components, from the world's body_index and from its event queue. That queue is
// never drained here, so the despawn test clears it before each call whose events it compares.
VehicleDef kind_with(std::string body, bool boat, VehicleModel model) {
    VehicleDef def;
    def.id = "x";
    def.body = std::move(body);
    def.is_boat = boat;
    def.model = model;
    return def;
}

TEST(Fit, StockBodiesAgainstTheModels) {
    VehicleWorld w;
    scene::StockLibrary library = testing::fixture_library();
    scene::StockModel tall;
    tall.id = "tall";
    tall.size = {1.4f, 1.2f, 2};
    library.models.push_back(tall);
    // Copied by value because the push_back calls below can reallocate the vector. Index 2 is
    // stock_boat, 2 high, so its own box spans y −1 to 1 and both new waterlines, at −3 and 3, lie
    // outside it.
    scene::StockModel low_line = library.models[2];
    low_line.id = "low_line";
    low_line.marks = {{"waterline", {0, -3, 0}}};
    library.models.push_back(low_line);
    scene::StockModel high_line = low_line;
    high_line.id = "high_line";
    high_line.marks = {{"waterline", {0, 3, 0}}};
    library.models.push_back(high_line);
    // Takes the place of the fixture library from the constructor, so it has to come before the
    // first fit.
    scene::install_stock_library(w.world, library);

    // On wheels the hull depth is 0.6 of the half height: 0.55 gives 0.33 and 0.6 gives 0.36. On a
    // boat it runs from the bottom up to the waterline, held inside the box: −0.4 gives 0.6, −3
    // counts as −1 and gives 0, 3 counts as 1 and gives 2. Seat lift is the model's usual ride
    // height less the fitted one, so the kart has 0.4 − 0.65 = −0.25 and the high waterline 0.2 −
    // (1 − 2) = 1.2.
    struct Case {
        const char* name;
        VehicleDef def;
        float half_height, clearance, hull_depth, model_offset, seat_lift;
    } cases[] = {
        // Height 1.2 on a kart: (1.2 − 0.1) / 2, ride 0.65 against the kart's 0.4.
        {"kart body", kind_with("tall", false, VehicleModel::kart), 0.55f, 0.1f, 0.33f, -0.05f,
         -0.25f},
        // Height 2 with the waterline at −0.4: hull 0.6, ride 0.4 against the boat's 0.2.
        {"boat body", kind_with("stock_boat", true, VehicleModel::boat), 1.0f, 0, 0.6f, 0.6f,
         -0.2f},
        {"waterline below", kind_with("low_line", true, VehicleModel::boat), 1.0f, 0, 0, 0, -0.8f},
        {"waterline above", kind_with("high_line", true, VehicleModel::boat), 1.0f, 0, 2.0f, 2.0f,
         1.2f},
        {"missing body", kind_with("nope", false, VehicleModel::car), 0.6f, 0.25f, 0.36f, 0, 0},
    };
    for (const Case& c : cases) {
        // The fit works from the definition passed in, so the id "x" needs no row in the vehicles
        // table.
        BodyFit fit = fit_vehicle_body(w.world, c.def);
        EXPECT_NEAR(fit.half_height, c.half_height, 1e-5f) << c.name;
        EXPECT_NEAR(fit.clearance, c.clearance, 1e-5f) << c.name;
        EXPECT_NEAR(fit.hull_depth, c.hull_depth, 1e-5f) << c.name;
        EXPECT_NEAR(fit.model_offset, c.model_offset, 1e-5f) << c.name;
        EXPECT_NEAR(fit.seat_lift, c.seat_lift, 1e-5f) << c.name;
    }
    BodyFit kart = fit_vehicle_body(w.world, cases[0].def);
    EXPECT_EQ(kart.has_model, 1);
    // The fixture models take indices 0 to 2, and "tall" was the first one pushed after them.
    EXPECT_EQ(kart.model_index, 3);
    EXPECT_FLOAT_EQ(kart.half_width, 0.7f);
    EXPECT_FLOAT_EQ(kart.half_length, 1.0f);
    // Seat marks: the mark raised by the model offset and 0.25; unmarked slots stay so.
    BodyFit car = fit_vehicle_body(w.world, kind_with("stock_car", false, VehicleModel::car));
    // stock_car has marks for the driver and one passenger only, so slots 0 and 1 are marked and
    // slot 2 is not.
    ASSERT_TRUE(car.seats[0].marked);
    EXPECT_NEAR(car.seats[0].position.y, 0.1f + car.model_offset + 0.25f, 1e-6f);
    EXPECT_TRUE(car.seats[1].marked);
    EXPECT_FALSE(car.seats[2].marked);
}

TEST(Spawn, LimitRowsAndHeading) {
    VehicleWorld one("max_vehicles = 1");
    // An unknown kind is refused before anything is announced: the queue stays empty.
    EXPECT_FALSE(spawn_vehicle(one.world, "hovercraft", {}, 0, std::nullopt));
    EXPECT_TRUE(one.world.events.empty());
    auto first = spawn_vehicle(one.world, "kart", {}, 0, std::nullopt);
    ASSERT_TRUE(first);
    EXPECT_FALSE(spawn_vehicle(one.world, "kart", {5, 0, 0}, 0, std::nullopt));
    // The limit counts living vehicles, not spawns made, so a despawn frees the place for the next
    // kart.
    despawn_vehicle(one.world, *first);
    EXPECT_TRUE(spawn_vehicle(one.world, "kart", {5, 0, 0}, 0, std::nullopt));

    // With no settings the limit is 40: the loop fills it and the next spawn is refused.
    VehicleWorld w;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(spawn_vehicle(w.world, "kart", {float(i) * 3, 0, 0}, 0, std::nullopt));
    }
    EXPECT_FALSE(spawn_vehicle(w.world, "kart", {0, 0, 9}, 0, std::nullopt));

    VehicleWorld h;
    const float yaw = std::numbers::pi_v<float> / 2;
    ScriptId owner = h.join(9, 9);
    ScriptId car = *spawn_vehicle(h.world, "police_car", {1, 2, 3}, yaw, owner);
    const Quat q = h.get<Transform>(car)->rotation;
    // A turn about y by yaw has y = sin(yaw / 2) and w = cos(yaw / 2), both about 0.7071 for a
    // quarter turn.
    EXPECT_FLOAT_EQ(q.y, std::sin(yaw / 2));
    EXPECT_FLOAT_EQ(q.w, std::cos(yaw / 2));
    // Compared exactly, since the heading should be the yaw that was passed in, without rounding
    // from a trip through the quaternion.
    EXPECT_EQ(h.get<VehicleState>(car)->heading, yaw);
    EXPECT_EQ(h.get<VehicleState>(car)->charge, 1.0f);
    EXPECT_EQ(h.get<Vehicle>(car)->owner, owner);
    // The spawn is the last thing done, so its event is at the back, behind whatever the join
    // queued.
    EXPECT_TRUE(blocks::vehicles_context(h.world)->spawned.matches(h.world.events.back()));
    EXPECT_EQ(blocks::read_record<blocks::VehicleSpawned>(h.world.events.back().payload),
              (blocks::VehicleSpawned{car, owner}));
    build_vehicle(h.world, car);
    EXPECT_EQ(h.get<VehicleState>(car)->heading, yaw);
    ASSERT_TRUE(h.world.body_index.contains(h.get<VehicleBody>(car)->body));
}

TEST(Build, HeadingTuningAndBodyReuse) {
    // A normal world takes the heading from the rotation, while a mirror leaves the state as it
    // was, at 0. Both still get the tuning of the kind's row.
    for (bool mirror : {false, true}) {
        VehicleWorld w("", mirror);
        ScriptId car = w.spawn_bare();
        w.put(car, Transform{{0, 1, 0}, rotation::heading_rotation(std::numbers::pi_v<float> / 2)});
        w.put(car, Vehicle{"police_car"});
        w.put(car, VehicleState{});
        build_vehicle(w.world, car);
        EXPECT_NEAR(w.get<VehicleState>(car)->heading, mirror ? 0 : 1.5707964f, 1e-6f);
        EXPECT_EQ(w.get<VehicleTuning>(car)->max_speed, 24.0f);
    }
    // A plain rotation and no state: no state is added; one that is turned gets a state with
    // charge 0.
    VehicleWorld w;
    ScriptId plain = w.spawn_bare();
    w.put(plain, Transform{{0, 1, 0}, Quat{}});
    w.put(plain, Vehicle{"kart"});
    build_vehicle(w.world, plain);
    EXPECT_EQ(w.get<VehicleState>(plain), nullptr);
    ScriptId turned = w.spawn_bare();
    w.put(turned, Transform{{5, 1, 0}, rotation::heading_rotation(1.0f)});
    w.put(turned, Vehicle{"kart"});
    build_vehicle(w.world, turned);
    ASSERT_NE(w.get<VehicleState>(turned), nullptr);
    // A state added by a build starts empty, unlike that of spawn_vehicle, which starts with
    // charge 1.
    EXPECT_EQ(w.get<VehicleState>(turned)->charge, 0.0f);

    // Tuning set earlier survives; building twice keeps one body; a changed model replaces it.
    VehicleTuning tuned;
    tuned.max_speed = 50;
    // 50 differs from the row's default of 24, so a build that wrote the tuning again would show.
    w.put(plain, tuned);
    const std::size_t bodies = w.world.body_index.size();
    const BodyHandle body = w.get<VehicleBody>(plain)->body;
    build_vehicle(w.world, plain);
    EXPECT_EQ(w.get<VehicleBody>(plain)->body, body);
    EXPECT_EQ(w.world.body_index.size(), bodies);
    EXPECT_EQ(w.get<VehicleTuning>(plain)->max_speed, 50.0f);
    // Only the component changes here; the body stays a kart's until the next build compares the
    // two. The old body must leave the index as the new one enters, which keeps the count the
    // same.
    w.put(plain, Vehicle{"police_car"});
    build_vehicle(w.world, plain);
    EXPECT_NE(w.get<VehicleBody>(plain)->body, body);
    EXPECT_EQ(w.world.body_index.size(), bodies);
    EXPECT_FALSE(w.world.body_index.contains(body));
    EXPECT_EQ(w.get<VehicleBody>(plain)->fit.model, VehicleModel::car);

    // Two vehicles of one stock body share one compound.
    ScriptId bus_a = *spawn_vehicle(w.world, "bus", {20, 2, 0}, 0, std::nullopt);
    ScriptId bus_b = *spawn_vehicle(w.world, "bus", {30, 2, 0}, 0, std::nullopt);
    // The compound is kept per stock model and not per vehicle, while each bus still has a body of
    // its own.
    EXPECT_EQ(w.world.store.resource<Built>()->compounds.size(), 1u);
    EXPECT_TRUE(w.get<VehicleBody>(bus_a)->fit.has_model);
    EXPECT_NE(w.get<VehicleBody>(bus_a)->body, w.get<VehicleBody>(bus_b)->body);
}

TEST(Despawn, RidersOutThenGoneAndTheHooks) {
    VehicleWorld w;
    w.ground();
    // 0.85 is the car's half height 0.6 plus its clearance 0.25, so the car starts at its ride
    // height on ground at y = 0. The karts below use 0.4 for the same reason.
    ScriptId car = *spawn_vehicle(w.world, "police_car", {0, 0.85f, 0}, 0, std::nullopt);
    ScriptId driver = w.join(10, 0), passenger = w.join(12, 0);
    seat_player(w.world, driver, car, 1);
    seat_player(w.world, passenger, car, 2);
    // Read before the despawn, because the component goes away with the entity.
    const BodyHandle body = w.get<VehicleBody>(car)->body;
    // Drops the events of the spawn, the joins and the seating, so that only those of the despawn
    // are compared.
    w.world.events.clear();
    despawn_vehicle(w.world, car);
    EXPECT_EQ(w.events(), (std::vector<std::string>{"Exited", "Exited"}));
    EXPECT_FALSE(entity_exists(w.world, car));
    EXPECT_FALSE(w.world.body_index.contains(body));
    EXPECT_FALSE(seat_of(w.world, driver));

    // Destroying by any means releases the body and the riders.
    ScriptId kart = *spawn_vehicle(w.world, "kart", {20, 0.4f, 0}, 0, std::nullopt);
    seat_player(w.world, driver, kart, 1);
    // Goes past despawn_vehicle, so the rider is let out only through the hooks that
    // manifest_world installed.
    ASSERT_TRUE(destroy_entity(w.world, kart));
    EXPECT_FALSE(seat_of(w.world, driver));

    // An owner leaving: out of the third vehicle; its two despawned in id order.
    ScriptId owner = w.join(30, 0);
    ScriptId mine_a = *spawn_vehicle(w.world, "kart", {40, 0.4f, 0}, 0, owner);
    ScriptId mine_b = *spawn_vehicle(w.world, "kart", {45, 0.4f, 0}, 0, owner);
    // Has no owner, so it must outlive the call although the leaving player is sitting in it.
    ScriptId theirs = *spawn_vehicle(w.world, "police_car", {50, 0.85f, 0}, 0, std::nullopt);
    seat_player(w.world, passenger, mine_b, 1);
    seat_player(w.world, owner, theirs, 1);
    w.world.events.clear();
    despawn_owned_vehicles(w.world, owner);
    EXPECT_FALSE(entity_exists(w.world, mine_a));
    EXPECT_FALSE(entity_exists(w.world, mine_b));
    EXPECT_TRUE(entity_exists(w.world, theirs));
    EXPECT_FALSE(seat_of(w.world, owner));
    EXPECT_FALSE(seat_of(w.world, passenger));
    EXPECT_EQ(w.events(), (std::vector<std::string>{"Exited", "Exited"}));
    // Event 0 is the owner getting out of the other car, and event 1 the passenger put out when
    // mine_b goes. The index is into the whole queue, so an event of another block in between
    // would shift it.
    EXPECT_EQ(w.world.events[1].payload[0], Value::entity(passenger));
}

}  // namespace
}  // namespace morva::world::vehicle
