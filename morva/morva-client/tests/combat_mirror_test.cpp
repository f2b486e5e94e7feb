// Two worlds with the combat blocks: what the client reads of health, held items and shots on its
// mirror world matches the server's, and the client's feedback fires on the real blocks' shots
// and hits.

#include <gtest/gtest.h>

#include "morva/morva-blocks/runtime/combat_reads.h"
#include "morva/morva-blocks/blocks/health/reads/health_reads.h"
#include "morva/morva-client/tests/two_worlds.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/players/players.h"

namespace morva::client {
namespace {

using namespace testing;
using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::package::DataValue;
using schema::Value;
using schema::ValueList;

DataValue list_of(std::initializer_list<DataValue> items) { return DataValue(DataList(items)); }

// The weapon settings are parallel lists in which index 0 describes the pistol: model "blaster",
// 40 damage, 2 rounds, 30 shots a second. The numbers checked in the test follow from these.
dravo::package::Package combat_package() {
    dravo::package::Package package = small_package();
    package.manifest.blocks.push_back({"health", DataValue(DataMap{}), 1});
    package.manifest.blocks.push_back(
        {"weapons",
         DataValue(DataMap{{"weapons", list_of({DataValue("pistol")})},
                           {"models", list_of({DataValue("blaster")})},
                           {"damage", list_of({DataValue(40.0)})},
                           {"ammo", list_of({DataValue(std::int64_t{2})})},
                           {"rate", list_of({DataValue(30.0)})}}),
         1});
    package.manifest.blocks.push_back({"stock3d", DataValue(DataMap{}), 1});
    return package;
}

// What the client reads of one entity, on either world.
struct CombatView {
    bool depleted = false;
    std::optional<double> health;
    std::optional<std::string> model;
    std::uint8_t act = 0;
    std::uint32_t uses = 0;
    std::optional<double> interval;
    // Compares the members exactly, doubles included: the mirror must hold the same values as the
    // server, not close ones, and an absent optional differs from a present zero.
    bool operator==(const CombatView&) const = default;
};

CombatView view_of(const world::World& w, world::ScriptId id) {
    CombatView v;
    v.depleted = blocks::health_depleted(w, id);
    v.health = blocks::health_now(w, id);
    // With nothing held, `model` stays empty and `act` and `uses` stay 0, so two empty-handed
    // views agree in these members.
    if (const auto held = blocks::holding_now(w, id)) {
        v.model = held->model;
        v.act = held->act;
        v.uses = held->n;
    }
    v.interval = blocks::held_item_view(w, id);
    return v;
}

TEST(CombatMirror, HealthHeldItemsAndShotsMatchTheServer) {
    TwoWorlds t(combat_package());
    world::World& server = t.host.world;
    const world::PlayerKey bob_key = join_player_for_test(t.host, "bob");
    const world::ScriptId bob = dravo::game::player_entity(t.host, bob_key);
    world::teleport_player(server, t.entity, {0, 0.41f, 0});
    world::teleport_player(server, bob, {0, 0.41f, -8});
    t.connect();
    // Runs on the server world only, so what the client shows afterwards has to arrive through
    // `tick`.
    const auto call = [&](const char* block, const char* function, ValueList args) {
        const auto answer = world::call_block_function(server, block, function, args);
        EXPECT_TRUE(answer) << block << "." << function;
    };
    // The same script id names a player in both worlds, so one id serves both reads; `when` and
    // the id tell which stage and player differed.
    const auto same = [&](const char* when) {
        for (world::ScriptId id : {t.entity, bob}) {
            EXPECT_EQ(view_of(t.cw().world, id), view_of(server, id)) << when << " " << id;
        }
    };
    for (int i = 0; i < 3; ++i) t.tick({});
    same("joined");
    EXPECT_EQ(blocks::health_now(t.cw().world, bob), std::optional<double>(100));

    // Armed: the weapon's model in the hand, one use per fire interval.
    call("weapons", "give", {Value::entity(t.entity), Value::string("pistol")});
    for (int i = 0; i < 2; ++i) t.tick({});
    same("armed");
    EXPECT_EQ(view_of(t.cw().world, t.entity).model, std::optional<std::string>("blaster"));
    // A rate of 30 shots a second gives an interval of 1/30 s.
    EXPECT_NEAR(*view_of(t.cw().world, t.entity).interval, 1.0 / 30, 1e-9);

    // Ann faces bob and holds primary: two shots hit, the second kills; then the reload.
    const auto eye = world::player_aim_ray(server, t.entity);
    const auto there = world::position_of(server, bob);
    // Both are dereferenced next, so a missing one has to end the test here.
    ASSERT_TRUE(eye && there);
    const float dx = there->x - eye->origin.x, dy = there->y - eye->origin.y,
                dz = there->z - eye->origin.z;
    world::ControlInput aim;
    // Yaw 0 looks along negative z: with bob straight ahead there, dx is 0 and dz is negative, so
    // atan2(0, positive) is 0. Pitch comes from the height difference over the horizontal distance
    // and is negative when bob's position is below the eye.
    aim.yaw = std::atan2(-dx, -dz);
    aim.pitch = std::atan2(dy, std::sqrt(dx * dx + dz * dz));
    aim.primary = 1;
    // At 40 damage a shot, 80 health is gone after two hits, just what the magazine's two rounds
    // allow; 100 would need a third. The second shot therefore both kills and empties the pistol,
    // which the checks for depletion and act 3 rely on.
    call("health", "setMax", {Value::entity(bob), Value::number(80)});
    for (int i = 0; i < 4; ++i) t.tick(aim);
    same("shot");
    EXPECT_TRUE(blocks::health_depleted(t.cw().world, bob));
    EXPECT_EQ(view_of(t.cw().world, t.entity).act, 3);  // reloading
    const Feedback& f = t.cw().feedback;
    EXPECT_FALSE(f.tracers.empty());
    ASSERT_TRUE(f.last_local_shot);
    // `back()` on an empty list is undefined, hence the ASSERT; the newest marker has to be the
    // killing hit.
    ASSERT_FALSE(f.hit_markers.empty());
    EXPECT_EQ(f.hit_markers.back().victim, bob);
    EXPECT_TRUE(f.hit_markers.back().kill);

    // A pinned model outranks the weapon, on both worlds.
    call("stock3d", "hold", {Value::entity(t.entity), Value::string("crate")});
    t.tick({});
    same("pinned");
    EXPECT_EQ(view_of(t.cw().world, t.entity).model, std::optional<std::string>("crate"));
    call("health", "respawn", {Value::entity(bob)});
    t.tick({});
    same("respawned");
    EXPECT_FALSE(blocks::health_depleted(t.cw().world, bob));
}

}  // namespace
}  // namespace morva::client
