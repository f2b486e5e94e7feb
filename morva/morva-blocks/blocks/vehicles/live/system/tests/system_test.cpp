// The vehicles block system on real physics: bumps between vehicles with their crashes, rest
// entered and woken, walkers pushed aside, interact presses and spawner pads with every
// refusal, one tick's event order, and nothing on a mirror world.

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-blocks/blocks/vehicles/live/system/autopilot.h"
#include "morva/morva-blocks/blocks/vehicles/live/driving/bumps.h"
#include "morva/morva-blocks/blocks/vehicles/live/life.h"
#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-blocks/blocks/vehicles/live/seats/seats.h"
#include "morva/morva-blocks/blocks/vehicles/live/tests/system_world.h"
#include "morva/morva-world/characters/components.h"

namespace morva::world::vehicle {
namespace {

using testing::ev;
using testing::SystemWorld;

VehicleView view(ScriptId id, Vec3 p, float r, float m, Vec3 v, float hh = 0.5f) {
    return VehicleView{id, p, r, hh, m, v};
}

TEST(Bumps, PairsByMassAndClosingSpeed) {
    // Masses 1 and 3 overlapping by 0.4 m: 0.3 and 0.1; moving apart: no impulse, no contact.
    auto [push, none] = resolve_vehicle_bumps(
        {view(1, {0, 0, 0}, 1, 1, {-1, 0, 0}), view(2, {1.6f, 0, 0}, 1, 3, {1, 0, 0})});
    EXPECT_NEAR(push[0].push.x, -0.3f, 1e-6f);
    EXPECT_NEAR(push[1].push.x, 0.1f, 1e-6f);
    EXPECT_EQ(push[0].velocity, (Vec3{-1, 0, 0}));
    EXPECT_TRUE(none.empty());
    // Head-on at 5 each, equal masses: closing 10, both turn back at 1 m/s.
    auto [head, contacts] = resolve_vehicle_bumps(
        {view(1, {0, 0, 0}, 1, 1, {5, 0, 0}), view(2, {1.9f, 0, 0}, 1, 1, {-5, 0, 0})});
    EXPECT_NEAR(head[0].velocity.x, -1.0f, 1e-5f);
    EXPECT_NEAR(head[1].velocity.x, 1.0f, 1e-5f);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_NEAR(contacts[0].speed, 10.0f, 1e-5f);
    // One above the other never meets.
    auto [apart, above] = resolve_vehicle_bumps(
        {view(1, {0, 0, 0}, 1, 1, {1, 0, 0}), view(2, {0.5f, 1.1f, 0}, 1, 1, {-1, 0, 0})});
    EXPECT_EQ(apart[0].push, Vec3{});
    EXPECT_TRUE(above.empty());
    // Coincident centres part along +x; three in a row see the earlier pushes.
    auto [same, unused] =
        resolve_vehicle_bumps({view(1, {0, 0, 0}, 1, 1, {}), view(2, {0, 0, 0}, 1, 1, {})});
    EXPECT_NEAR(same[1].push.x, 1.0f, 1e-6f);
    auto [row, row_contacts] =
        resolve_vehicle_bumps({view(1, {0, 0, 0}, 1, 1, {3, 0, 0}), view(2, {1.5f, 0, 0}, 1, 1, {}),
                               view(3, {3.0f, 0, 0}, 1, 1, {})});
    ASSERT_GE(row_contacts.size(), 2u);
    EXPECT_EQ(row_contacts[0], (BumpContact{1, 2, 3.0f}));
    EXPECT_EQ(row_contacts[1].a, 2u);
    EXPECT_EQ(row_contacts[1].b, 3u);
    // A light vehicle pushed 1.8 m out of a heavy one reaches a third that started 3.5 m away.
    auto [chain, chain_contacts] =
        resolve_vehicle_bumps({view(1, {0, 0, 0}, 1, 9, {}), view(2, {0, 0, 0}, 1, 1, {}),
                               view(3, {3.5f, 0, 0}, 1, 1, {})});
    EXPECT_NEAR(chain[0].push.x, -0.2f, 1e-5f);
    EXPECT_NEAR(chain[1].push.x, 1.65f, 1e-5f);
    EXPECT_NEAR(chain[2].push.x, 0.15f, 1e-5f);
}

TEST(Bumps, PushesSlideAlongWallsAndAZeroPushCommitsNothing) {
    SystemWorld w;
    w.ground();
    w.part({0, 1, -3}, {20, 2, 1});  // near face at z = −2.5
    ScriptId kart = *spawn_vehicle(w.world, "kart", {0, 0.4f, 0}, 0, std::nullopt);
    auto v = *vehicle_view(w.world, kart);
    const auto ticks = w.world.store.ticks<Transform>(w.entity(kart))->changed;
    w.world.store.advance_tick();
    apply_vehicle_push(w.world, v, BumpCorrection{Vec3{}, v.velocity});
    EXPECT_EQ(w.world.store.ticks<Transform>(w.entity(kart))->changed, ticks);
    apply_vehicle_push(w.world, v, BumpCorrection{{0, 0.2f, -5}, {0, 0.5f, -1}});
    const Vec3 at = w.get<Transform>(kart)->position;
    EXPECT_NEAR(at.z, -2.5f + 1.0f + 0.04f, 2e-3f);
    EXPECT_NEAR(at.y, 0.6f, 1e-6f);
    EXPECT_EQ(w.get<VehicleState>(kart)->velocity.y, 0.5f);
}

TEST(VehiclesSystem, CrashesBetweenVehiclesOncePerVehicle) {
    for (float speed : {4.0f, 5.0f}) {  // closing 8 and 10
        SystemWorld w;
        w.ground();
        // Bump radius 0.85 each: 1.6 m apart they overlap.
        ScriptId a = *spawn_vehicle(w.world, "kart", {-0.8f, 0.4f, 0}, 0, std::nullopt);
        ScriptId b = *spawn_vehicle(w.world, "kart", {0.8f, 0.4f, 0}, 0, std::nullopt);
        w.log.clear();
        for (auto [id, vx] : {std::pair{a, speed}, std::pair{b, -speed}}) {
            VehicleState s = *w.get<VehicleState>(id);
            s.velocity = {vx, 0, 0};
            w.put(id, s);
            VehicleBody body = *w.get<VehicleBody>(id);
            body.stepped_at = w.world.tick;  // moved already this tick
            w.put(id, body);
        }
        w.world.events.clear();
        w.tick();
        if (speed > 4.0f) {
            EXPECT_EQ(w.log, (std::vector<std::string>{ev("Crashed", a), ev("Crashed", b)}));
        } else {
            EXPECT_TRUE(w.log.empty());
        }
    }
}

TEST(VehiclesSystem, RestEnteredAndWoken) {
    SystemWorld w;
    w.ground();
    ScriptId kart = *spawn_vehicle(w.world, "kart", {0, 0.4f, 0}, 0, std::nullopt);
    int stepped = 0;
    for (int i = 0; i < 90; ++i) {
        w.tick();
        if (w.get<VehicleBody>(kart)->stepped_at == w.world.tick - 1) ++stepped;
    }
    ASSERT_NE(w.get<Resting>(kart), nullptr);
    // Resting: stepped only about once every 30 ticks.
    int later = 0;
    for (int i = 0; i < 60; ++i) {
        w.tick();
        if (w.get<VehicleBody>(kart)->stepped_at == w.world.tick - 1) ++later;
    }
    EXPECT_LE(later, 3);
    EXPECT_GE(later, 1);
    // A script write changes the snapshot: stepped at once.
    Vehicle lit = *w.get<Vehicle>(kart);
    lit.lights = true;
    w.put(kart, lit);
    w.tick();
    EXPECT_EQ(w.get<VehicleBody>(kart)->stepped_at, w.world.tick - 1);
    w.tick();
    // A body added anywhere ends the rest at the next tick.
    w.part({80, 1, 80}, {1, 1, 1});
    w.tick();
    EXPECT_EQ(w.get<VehicleBody>(kart)->stepped_at, w.world.tick - 1);
    // A walker near it (not `Still`) keeps it awake; a passenger too.
    ScriptId p = w.join(2.5f, 0);
    w.ticks(3);
    for (int i = 0; i < 5; ++i) {
        w.tick();
        EXPECT_EQ(w.get<VehicleBody>(kart)->stepped_at, w.world.tick - 1);
    }
    ASSERT_TRUE(seat_player(w.world, p, kart, 1));
    ASSERT_TRUE(exit_vehicle(w.world, p));
    teleport_player(w.world, p, {50, 0.91f, 50});
    ScriptId bus = *spawn_vehicle(w.world, "police_car", {-20, 0.85f, 0}, 0, std::nullopt);
    ScriptId rider = w.join(-30, 0);
    ASSERT_TRUE(seat_player(w.world, rider, bus, 2));
    for (int i = 0; i < 40; ++i) {
        w.tick();
        EXPECT_EQ(w.get<VehicleBody>(bus)->stepped_at, w.world.tick - 1);
    }
}

TEST(VehiclesSystem, WalkersPushedAside) {
    struct Case {
        const char* name;
        std::string settings;
        float speed;
        float walker_x;
        bool seated;
        float side;  // 0: not moved
    } cases[] = {
        {"left of the centre line", "", 5, -0.3f, false, -1},
        {"on the centre line", "", 5, 0, false, 1},
        {"slow vehicle", "", 0.9f, 0, false, 0},
        {"seated player", "", 5, 0, true, 0},
        {"ignore", "collide_players = \"ignore\"", 5, 0, false, 0},
    };
    for (const Case& c : cases) {
        SystemWorld w(c.settings);
        w.ground();
        ScriptId kart = *spawn_vehicle(w.world, "police_car", {0, 0.85f, 0}, 0, std::nullopt);
        ScriptId p = w.join(c.walker_x, -1);
        if (c.seated) {
            ScriptId other = *spawn_vehicle(w.world, "kart", {30, 0.4f, 0}, 0, std::nullopt);
            ASSERT_TRUE(seat_player(w.world, p, other, 1));
            teleport_player(w.world, p, {c.walker_x, 0.91f, -1});
            w.put(p, Seat{other, 1});
        }
        VehicleState s = *w.get<VehicleState>(kart);
        s.velocity = {0, 0, -c.speed};
        w.put(kart, s);
        const Vec3 before = w.get<PlayerBody>(p)->position;
        push_walkers(w.world);
        const Vec3 after = w.get<Transform>(p)->position;
        if (c.side == 0) {
            EXPECT_EQ(after.x, before.x) << c.name;
            continue;
        }
        EXPECT_NEAR(after.x, c.side * (0.95f + 0.5f), 1e-4f) << c.name;
        EXPECT_NEAR(after.z, -1.0f, 1e-4f) << c.name;
        const Pushes* pushes = w.get<Pushes>(p);
        ASSERT_NE(pushes, nullptr) << c.name;
        EXPECT_NEAR(pushes->pushes.back().velocity.x, 3 * c.side, 1e-4f) << c.name;
        EXPECT_NEAR(pushes->pushes.back().velocity.z, -0.5f * c.speed, 1e-4f) << c.name;
    }
}

TEST(VehiclesSystem, PressesGetInOutAndRefuse) {
    SystemWorld w;
    w.ground();
    ASSERT_TRUE(spawn_vehicle(w.world, "police_car", {0, 0.85f, 0}, 0, std::nullopt));
    ScriptId p = w.join(1.6f, 0);
    player_record_of(w.world, p)->input.pitch = 1.5f;  // looking up: nothing aimed
    w.press(p);
    w.tick();
    EXPECT_EQ(seat_of(w.world, p)->index, 1);
    w.press(p);
    w.tick();
    EXPECT_FALSE(seat_of(w.world, p));  // out, and not straight back in

    // Locked against the player, then full.
    ScriptId owner = w.join(40, 40);
    ScriptId kart = *spawn_vehicle(w.world, "kart", {-10, 0.4f, 0}, 0, owner);
    Vehicle record = *w.get<Vehicle>(kart);
    record.locked = true;
    w.put(kart, record);
    teleport_player(w.world, p, {-10, 0.91f, 1.4f});
    w.world.events.clear();
    w.log.clear();
    w.press(p);
    w.tick();
    EXPECT_EQ(w.log, (std::vector<std::string>{ev("Refused", p)}));
    record.locked = false;
    w.put(kart, record);
    // Every seat taken: the vehicle is passed over and the press does nothing.
    ScriptId ghost = w.spawn_bare();
    w.put(ghost, Seat{kart, 1});
    w.log.clear();
    w.press(p);
    w.tick();
    EXPECT_TRUE(w.log.empty());
    EXPECT_FALSE(seat_of(w.world, p));
}

struct PadWorld : SystemWorld {
    explicit PadWorld(const std::string& settings = "") : SystemWorld(settings) {
        ground();
        pad = part({0, 0.1f, 0}, {4, 0.2f, 4});
        put(pad, VehicleSpawner{"police_car", false});
        player = join(0, 2.5f);
        player_record_of(world, player)->input.pitch = 1.5f;
    }
    std::string last_reason() {
        for (auto it = refusals.rbegin(); it != refusals.rend(); ++it) return *it;
        return "";
    }
    void tick_with_reasons() {
        vehicles_system(world);
        for (const auto& e : world.events) {
            if (blocks::vehicles_context(world)->refused.matches(e))
                refusals.push_back(blocks::read_record<blocks::VehicleRefused>(e.payload).reason);
        }
        world.events.clear();
        world.physics->step_physics(1.0f / 30);
        ++world.tick;
    }
    ScriptId pad = 0;
    ScriptId player = 0;
    std::vector<std::string> refusals;
};

TEST(SpawnerPads, SpawnSeatReplaceAndRefuse) {
    PadWorld w;
    w.press(w.player);
    w.tick_with_reasons();
    auto first = seat_of(w.world, w.player);
    ASSERT_TRUE(first);
    const ScriptId car = first->vehicle;
    EXPECT_EQ(first->index, 1);
    EXPECT_EQ(w.get<Vehicle>(car)->owner, w.player);
    // At the pad's x and z, raised by half the pad, half the body, its clearance and 0.1.
    const Vec3 at = w.get<Transform>(car)->position;
    EXPECT_NEAR(at.y, 0.2f + 0.6f + 0.25f + 0.1f, 1e-4f);
    EXPECT_FALSE(w.get<Vehicle>(car)->locked);
    // Still seated: the press gets the player out.
    w.press(w.player);
    w.tick_with_reasons();
    EXPECT_FALSE(seat_of(w.world, w.player));
    // Standing beside the empty first car (now on the pad): blocked? No: its own empty car is
    // replaced, so the press despawns it and spawns a new one.
    teleport_player(w.world, w.player, {3.5f, 0.91f, 0});
    w.press(w.player);
    w.tick_with_reasons();
    ASSERT_TRUE(seat_of(w.world, w.player));
    EXPECT_FALSE(entity_exists(w.world, car));
}

TEST(SpawnerPads, RefusalsLeaveThePlayersVehiclesAlone) {
    // Another vehicle on the pad: blocked.
    {
        PadWorld w;
        // Closer to the spawn point than the two half footprints, beyond the player's reach.
        spawn_vehicle(w.world, "kart", {-1.5f, 0.6f, -1.5f}, 0, std::nullopt);
        w.press(w.player);
        w.tick_with_reasons();
        EXPECT_EQ(w.last_reason(), "blocked");
        EXPECT_FALSE(seat_of(w.world, w.player));
    }
    // owner_only without the kind: not_owned; with it, a locked vehicle.
    {
        PadWorld w;
        w.put(w.pad, VehicleSpawner{"police_car", true});
        w.press(w.player);
        w.tick_with_reasons();
        EXPECT_EQ(w.last_reason(), "not_owned");
        w.put(w.player, Garage{{"police_car"}});
        w.press(w.player);
        w.tick_with_reasons();
        ASSERT_TRUE(seat_of(w.world, w.player));
        EXPECT_TRUE(w.get<Vehicle>(seat_of(w.world, w.player)->vehicle)->locked);
    }
    // The world full: refused before anything of the player's changes. The player's car
    // carries a passenger (it would only be disowned), so nothing frees a place.
    {
        PadWorld w("max_vehicles = 2");
        ScriptId mine = *spawn_vehicle(w.world, "police_car", {20, 0.85f, 0}, 0, w.player);
        ScriptId friend_ = w.join(30, 30);
        ASSERT_TRUE(seat_player(w.world, friend_, mine, 2));
        Vehicle record = *w.get<Vehicle>(mine);
        record.locked = true;
        w.put(mine, record);
        spawn_vehicle(w.world, "kart", {-20, 0.4f, 0}, 0, std::nullopt);
        w.press(w.player);
        w.tick_with_reasons();
        EXPECT_EQ(w.last_reason(), "full");
        EXPECT_EQ(w.get<Vehicle>(mine)->owner, w.player);
        EXPECT_TRUE(w.get<Vehicle>(mine)->locked);
        // With the passenger out the player's car is replaced, which frees its place.
        ASSERT_TRUE(exit_vehicle(w.world, friend_));
        w.press(w.player);
        w.tick_with_reasons();
        ASSERT_TRUE(seat_of(w.world, w.player));
        EXPECT_FALSE(entity_exists(w.world, mine));
    }
    // A first car that carries another rider loses its owner and lock but stays.
    {
        PadWorld w;
        ScriptId mine = *spawn_vehicle(w.world, "police_car", {20, 0.85f, 0}, 0, w.player);
        ScriptId friend_ = w.join(30, 30);
        ASSERT_TRUE(seat_player(w.world, friend_, mine, 2));
        Vehicle record = *w.get<Vehicle>(mine);
        record.locked = true;
        w.put(mine, record);
        w.press(w.player);
        w.tick_with_reasons();
        ASSERT_TRUE(seat_of(w.world, w.player));
        EXPECT_TRUE(entity_exists(w.world, mine));
        EXPECT_FALSE(w.get<Vehicle>(mine)->owner);
        EXPECT_FALSE(w.get<Vehicle>(mine)->locked);
    }
    // Two players on one pad in one tick: the second is blocked by the first one's car.
    {
        PadWorld w;
        // Within reach of the pad, beyond reach of the first one's new car.
        ScriptId second = w.join(3.0f, 0);
        player_record_of(w.world, second)->input.pitch = 1.5f;
        w.press(w.player);
        w.press(second);
        w.tick_with_reasons();
        EXPECT_TRUE(seat_of(w.world, w.player));
        EXPECT_FALSE(seat_of(w.world, second));
        EXPECT_EQ(w.last_reason(), "blocked");
    }
}

TEST(VehiclesSystem, OneTicksEventOrderAndNothingOnAMirror) {
    SystemWorld w;
    w.ground();
    // A route that ends this tick, two vehicles closing at 10 m/s, a press at a locked car.
    ScriptId arriving = *spawn_vehicle(w.world, "kart", {-30, 0.4f, 0}, 0, std::nullopt);
    order_route(w.world, arriving, Value::list({Value::vec3(-30, 0, -1)}), Value::list({}),
                std::nullopt, std::nullopt);
    ScriptId a = *spawn_vehicle(w.world, "kart", {-0.8f, 0.4f, 20}, 0, std::nullopt);
    ScriptId b = *spawn_vehicle(w.world, "kart", {0.8f, 0.4f, 20}, 0, std::nullopt);
    for (auto [id, vx] : {std::pair{a, 5.0f}, std::pair{b, -5.0f}}) {
        VehicleState s = *w.get<VehicleState>(id);
        s.velocity = {vx, 0, 0};
        w.put(id, s);
        VehicleBody body = *w.get<VehicleBody>(id);
        body.stepped_at = w.world.tick;
        w.put(id, body);
    }
    ScriptId owner = w.join(60, 60);
    ScriptId locked = *spawn_vehicle(w.world, "kart", {30, 0.4f, 0}, 0, owner);
    Vehicle record = *w.get<Vehicle>(locked);
    record.locked = true;
    w.put(locked, record);
    ScriptId p = w.join(30, 1.4f);
    player_record_of(w.world, p)->input.pitch = 1.5f;
    w.press(p);
    w.log.clear();
    w.world.events.erase(
        std::remove_if(w.world.events.begin(), w.world.events.end(),
                       [&w](const BlockEvent& e) { return w.is_vehicles_event(e); }),
        w.world.events.end());
    w.tick();
    EXPECT_EQ(w.log, (std::vector<std::string>{ev("DriveArrived", arriving), ev("Crashed", a),
                                               ev("Crashed", b), ev("Refused", p)}));

    SystemWorld m("", true);
    ScriptId kart = m.spawn_bare();
    m.put(kart, Transform{{0, 5, 0}, Quat{}});
    m.put(kart, Vehicle{"kart"});
    m.put(kart, VehicleState{});
    build_vehicle(m.world, kart);
    set_autopilot_order(m.world, kart, RouteOrder{{{0, 0, -10}}, 0, false}, {});
    m.tick();
    EXPECT_FALSE(m.get<VehicleBody>(kart)->stepped_at);
    EXPECT_TRUE(autopilot_of(m.world, kart));
    EXPECT_EQ(m.get<Transform>(kart)->position, (Vec3{0, 5, 0}));
}

}  // namespace
}  // namespace morva::world::vehicle
