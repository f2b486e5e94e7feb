// Spawn points and the spawn choice with two or three players: override, folder, team,
// farthest point, crowds, rings around a taken spot; the spawning block's calls; joins.

#include "morva/morva-world/spawning/spawning.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/declare.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/spawning/spawn_points.h"
#include "morva/morva-world/spawning/spawning_calls.h"
#include "morva/morva-world/tests/character_world.h"

namespace morva::world {
namespace {

using namespace testing;

// A character world whose registry also has the teams block's `Team` kind.
struct SpawnWorld : CharacterWorld {
    SpawnWorld() {
        using namespace blocks::declare;
        blocks::BlockDescriptor teams;
        teams.name = "teams";
        teams.components.push_back(
            component("Team", items<FieldDef>(field("team", text(32), empty_text())), true, {}));
        World w = core_world({teams});
        w.physics = std::move(world.physics);
        world = std::move(w);
        part({0, -0.5f, 0}, {100, 1, 100});  // the floor as an entity: spawn rays only see those
    }
    ScriptId point(Vec3 at, std::string team = "", std::string folder = "") {
        ScriptId id = spawn_bare();
        put(id, Transform{at, Quat{}});
        put(id, SpawnPoint{std::move(team)});
        if (!folder.empty()) put(id, SceneFolder{std::move(folder)});
        return id;
    }
    void team(ScriptId p, std::string name) {
        set_component(world, p, *component_by_name(world.registry, "Team"), {S(std::move(name))});
    }
    Vec3 choice(ScriptId p) { return choose_spawn_point(world, p); }
};

TEST(SpawnChoice, FarthestPointThenFewestNearbyThenTheEarlierOne) {
    SpawnWorld w;
    ScriptId p = w.join(20, 20);
    ScriptId first = w.point({0, 0, 0});
    w.point({10, 0, 0});
    EXPECT_EQ(w.choice(p), (Vec3{0, 1, 0}));  // nobody else: the lowest id
    ScriptId other = w.join(0, 0);
    EXPECT_EQ(w.choice(p), (Vec3{10, 1, 0}));  // farther from the other player
    EXPECT_EQ(spawn_points_for(w.world, p).front(), first);

    // Every point within 2 m of somebody: the fewest players within 6 m wins.
    SpawnWorld c;
    ScriptId q = c.join(30, 30);
    c.point({0, 0, 0});
    c.point({20, 0, 0});
    c.join(1, 0);
    c.join(-1, 0);
    c.join(21, 0);
    EXPECT_EQ(c.choice(q), (Vec3{20, 1, 0}));

    // Two points 1 m apart with one player between them: equal crowds keep the earlier point,
    // which is taken, so the player lands on the first free ring spot (the one along +x is
    // within 1 m of the other player too).
    SpawnWorld t;
    ScriptId r = t.join(30, 30);
    t.point({0, 0, 0});
    t.point({1, 0, 0});
    t.join(0.5f, 0);
    Vec3 got = t.choice(r);
    EXPECT_NEAR(got.x, 1.2f * std::cos(std::numbers::pi_v<float> / 3), 1e-5f);
    EXPECT_NEAR(got.z, 1.2f * std::sin(std::numbers::pi_v<float> / 3), 1e-5f);
    (void)other;
}

TEST(SpawnChoice, OverrideFolderAndTeamNarrowThePoints) {
    SpawnWorld w;
    ScriptId p = w.join(40, 40);
    ScriptId red = w.point({1, 0, 0}, "red");
    ScriptId blue = w.point({2, 0, 0}, "blue");
    ScriptId any = w.point({3, 0, 0});
    ScriptId east = w.point({4, 0, 0}, "", "maps/warehouse/east");
    ScriptId inside = w.point({5, 0, 0}, "", "maps/warehouse");
    ScriptId beside = w.point({6, 0, 0}, "", "maps/warehouse2");
    ScriptId off = w.point({7, 0, 0});
    w.put(off, Disabled{});

    EXPECT_EQ(spawn_points_for(w.world, p), (std::vector<ScriptId>{any, east, inside, beside}));
    w.team(p, "red");
    EXPECT_EQ(spawn_points_for(w.world, p), (std::vector<ScriptId>{red}));
    w.team(p, "green");  // a team no point names: the points of no team
    EXPECT_EQ(spawn_points_for(w.world, p), (std::vector<ScriptId>{any, east, inside, beside}));

    auto call = [&](std::string_view fn, ValueList args) {
        return call_block_function(w.world, "spawning", fn, args);
    };
    ASSERT_TRUE(call("setFolder", {Value::entity(p), S("maps/warehouse")}));
    EXPECT_EQ(*call("points", {Value::entity(p)}), L({Value::entity(east), Value::entity(inside)}));
    ASSERT_TRUE(call("setFolder", {Value::entity(p), S("maps/empty")}));  // holds no point
    EXPECT_EQ(spawn_points_for(w.world, p).size(), 4u);

    ASSERT_TRUE(call("setSpawn", {Value::entity(p), V(1, 2, 3)}));
    EXPECT_EQ(w.choice(p), (Vec3{1, 3, 3}));
    ASSERT_TRUE(call("setFolder", {Value::entity(p), S("")}));  // drops the override too
    EXPECT_EQ(w.get<SpawnFolder>(p), nullptr);
    EXPECT_EQ(w.choice(p), (Vec3{3, 1, 0}));
    ASSERT_TRUE(call("setSpawn", {Value::entity(p), V(1, 2, 3)}));
    ASSERT_TRUE(call("clearSpawn", {Value::entity(p)}));
    EXPECT_EQ(w.choice(p), (Vec3{3, 1, 0}));

    // Without any team-free point every candidate serves; with no point at all, (0, 2, 0).
    SpawnWorld only;
    ScriptId q = only.join(40, 40);
    EXPECT_EQ(only.choice(q), no_spawn_point_place);
    ScriptId b = only.point({2, 0, 0}, "blue");
    EXPECT_EQ(spawn_points_for(only.world, q), (std::vector<ScriptId>{b}));
    (void)blue;
}

TEST(SpawnChoice, RingsAroundATakenPlaceNeedFreeRoomAndGround) {
    SpawnWorld w;
    ScriptId p = w.join(40, 40);
    w.point({0, 0, 0});
    w.join(0, 0);  // stands on the base place
    Vec3 got = w.choice(p);
    EXPECT_NEAR(got.x, 1.2f, 1e-5f);
    EXPECT_NEAR(got.y, 1.0f, 1e-5f);
    EXPECT_NEAR(got.z, 0.0f, 1e-5f);
    // A wall over that spot sends the player on to the next point of the ring.
    w.part({1.2f, 1, 0}, {0.3f, 2, 0.3f});
    got = w.choice(p);
    EXPECT_NEAR(got.x, 1.2f * std::cos(std::numbers::pi_v<float> / 3), 1e-5f);
    EXPECT_NEAR(got.z, 1.2f * std::sin(std::numbers::pi_v<float> / 3), 1e-5f);

    // Over the void nothing on the rings has ground below it: the base stays.
    SpawnWorld v;
    ScriptId q = v.join(40, 40);
    v.point({100, 0, 100});
    ScriptId there = v.join(40, 40);
    v.put(there, Transform{{100, 1, 100}, Quat{}});
    EXPECT_EQ(v.choice(q), (Vec3{100, 1, 100}));
}

TEST(SpawningCalls, RespawnSetSpawnChecksAndTheJoinPlace) {
    SpawnWorld w;
    w.point({5, 0, 5});
    ScriptId p = w.join(0, 0);
    ScriptId joined = join_player_entity(w.world, "bo")->second;
    EXPECT_EQ(w.get<Transform>(joined)->position, (Vec3{5, 1, 5}));  // joins use the rule

    auto call = [&](std::string_view fn, ValueList args) {
        return call_block_function(w.world, "spawning", fn, args);
    };
    w.world.events.clear();
    ASSERT_TRUE(call("respawn", {Value::entity(p)}));
    Vec3 at = w.get<Transform>(p)->position;
    EXPECT_NEAR(at.x, 6.2f, 1e-5f);  // the base is taken by the joined player: first ring spot
    EXPECT_EQ(event_names(w.world), (std::vector<std::string>{"spawning Spawned"}));

    ScriptId bare = w.spawn_bare();
    struct Case {
        blocks::NativeFn fn;
        ValueList args;
        std::string error;
    };
    const Case cases[] = {
        {spawning_set_spawn,
         {Value::entity(p), V(fnan, 0, 0)},
         "spawning.setSpawn: position must be finite"},
        {spawning_set_spawn,
         {Value::entity(p), V(0, finf, 0)},
         "spawning.setSpawn: position must be finite"},
        {spawning_respawn, {}, "argument 0: expected a player entity"},
        {spawning_points, {S("x")}, "argument 0: expected a player entity"},
        {spawning_clear_spawn,
         {Value::entity(bare)},
         fmt::format("entity {} is not a player", bare)},
    };
    for (const Case& c : cases) {
        auto result = c.fn(w.world, c.args);
        ASSERT_FALSE(result) << c.error;
        EXPECT_EQ(result.error(), c.error);
    }
    EXPECT_EQ(w.get<SpawnOverride>(p), nullptr);  // the refused setSpawn left nothing
    ASSERT_TRUE(spawning_set_spawn(w.world, {Value::entity(p), S("no vector")}));
    EXPECT_EQ(w.get<SpawnOverride>(p)->position, (Vec3{}));

    // A mirror world's respawn leaves the vehicle seat to the server and queues nothing.
    ScriptId car = w.spawn_bare();
    w.put(p, Seat{car, 2});
    w.world.mirror = true;
    w.world.events.clear();
    ASSERT_TRUE(spawning_respawn(w.world, {Value::entity(p)}));
    EXPECT_NE(w.get<Seat>(p), nullptr);
    EXPECT_TRUE(w.world.events.empty());
    w.world.mirror = false;
    ASSERT_TRUE(spawning_respawn(w.world, {Value::entity(p)}));
    EXPECT_EQ(w.get<Seat>(p), nullptr);
}

}  // namespace
}  // namespace morva::world
