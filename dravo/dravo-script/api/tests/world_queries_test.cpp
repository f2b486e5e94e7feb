// World hit queries and the Physics table on a real physics world.

#include <gtest/gtest.h>

#include "dravo/dravo-script/tests/world_fixture.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/tests/core_world.h"

namespace dravo::script {
namespace {

namespace mw = morva::world;
using morva::physics::BodyKind;
using testing::EvalFixture;

// A floor (1) under y = -0.5, a wall (2) at x = 5, an entity with two colliders (3) at x = 10,
// an entity wearing only the Player component (4) at x = -5, a far box (5) at z = 2100, and
// Ann (team red) as a capsule at z = 5. Entities 10 to 79 exist without bodies.
struct QueryFixture : EvalFixture {
    // The join picks this id, so expected texts can't spell it out and write %ANN in its place.
    mw::ScriptId ann = 0;

    // The world is replaced first, because the spawns, bodies and components below all go into it.
    // sync() comes last, when everything is in place.
    QueryFixture() {
        // Team has to be part of the world before the player can be given the value "red", which
        // the teams filter of the raycasts is tested against.
        morva::blocks::BlockDescriptor teams;
        teams.name = "teams";
        teams.components.push_back(
            {"Team",
             {morva::schema::field("name", morva::schema::FieldType::string(16),
                                   morva::schema::Value::string(""))},
             true,
             std::nullopt});
        mw::WorldOptions options;
        options.tick_hz = 30;
        world = mw::testing::physics_world({teams}, options);
        for (mw::ScriptId id = 1; id <= 5; ++id) mw::testing::spawn(world, id);
        // These seventy entities have no body and can't be hit. They serve as padding for the long
        // ignore list.
        for (mw::ScriptId id = 10; id < 80; ++id) mw::testing::spawn(world, id);
        // Shapes are given by half extents: a half height of 0.5 around y = -1 puts the top at
        // -0.5, so a ray going down from y = 1 travels 1.5.
        add(1, morva::physics::BoxShape{{50, 0.5f, 50}}, {0, -1, 0});
        add(2, box(), {5, 1, 0});
        add(3, box(), {10, 1, 0});
        // The second collider overlaps the first, so one overlap query can meet entity 3 twice and
        // must still list it once.
        add(3, box(), {10, 1, 0.3f});
        add(4, box(), {-5, 1, 0});
        // Its near face is at 2099.8, a distance that Physics.raycast reaches and World.raycast
        // doesn't, even when asked for 5000.
        add(5, box(), {0, 1, 2100});
        // Only the component is inserted and no join takes place. This tells the two filters
        // apart: World treats entity 4 as a player, the Physics filter doesn't.
        world.store.insert(*mw::entity_by_id(world, 4), mw::Player{});
        ann = mw::join_player_entity(world, "Ann")->second;
        add(ann, morva::physics::CapsuleShape{0.5f, 0.4f}, {0, 1, 5});
        mw::set_component(world, ann, mw::testing::kind(world, "Team"),
                          {morva::schema::Value::string("red")});
        sync();
    }
    // With a half width of 0.2, the box at x = 5 has its near face at 4.8, the distance seen in
    // the expected hits.
    static morva::physics::ShapeDesc box() { return morva::physics::BoxShape{{0.2f, 0.5f, 0.2f}}; }
    // Makes one fixed body and ties it to the script id, so calling it again with the same id
    // gives that entity another collider.
    void add(mw::ScriptId id, const morva::physics::ShapeDesc& shape, morva::schema::Vec3 at) {
        mw::index_body(world, world.physics->add_body(BodyKind::fixed, shape, at, {}), id);
    }
    // The prelude is a single line, which keeps errors at "snippet:1:". A hit becomes text such as
    // "2 4.800 (-1, 0, 0)": id, distance, normal. The rounding in r absorbs small noise and turns
    // a tiny negative into 0. O lies one unit above the origin, clear of the floor.
    std::string run(const std::string& source) {
        std::string prelude =
            "local function ids(list) local out = {} for _, e in list do table.insert(out, e.id) "
            "end return table.concat(out, ',') end "
            "local function r(x) return math.floor(x * 100 + 0.5) / 100 end "
            "local function hit(h) if h == nil then return 'none' end return h.entity.id .. ' ' "
            ".. string.format('%.3f', h.distance) .. ' (' .. r(h.normal.X) .. ', ' .. "
            "r(h.normal.Y) "
            ".. ', ' .. r(h.normal.Z) .. ')' end "
            "local O, X, Y, Z = Vector3.new(0, 1, 0), Vector3.new(1, 0, 0), Vector3.new(0, 1, 0), "
            "Vector3.new(0, 0, 1) ";
        return eval(prelude + source);
    }
};

// A zero direction or a NaN origin hits nothing. A ray that starts inside the wall hits it at
// distance 0 with the normal against the ray, and a maxDistance of -3 still allows that hit. An
// empty teams list matches no player, unlike leaving teams out. players = 0 keeps players, since 0
// is true in Lua. A negative radius or half extent finds nothing, but a wrong option type raises.
TEST(WorldQueries, CastsDistancesAndFilters) {
    QueryFixture f;
    struct Row {
        const char* source;
        const char* expected;
    } rows[] = {
        {"return hit(World.raycast(O, X))", "2 4.800 (-1, 0, 0)"},
        {"return hit(World.raycast(O, -Y))", "1 1.500 (0, 1, 0)"},
        {"return hit(World.raycast(O, Vector3.new()))", "none"},
        {"return hit(World.raycast(O, X, {maxDistance = 3}))", "none"},
        {"return hit(World.raycast(O, Z, {maxDistance = 5000, players = false}))", "none"},
        {"return hit(World.raycast(Vector3.new(5, 1, 0), X, {maxDistance = -3}))",
         "2 0.000 (-1, 0, 0)"},
        {"return hit(World.raycast(Vector3.new(5, 1, 0), X, {ignore = {}}))", "2 0.000 (-1, 0, 0)"},
        {"return hit(World.raycast(Vector3.new(0/0, 1, 0), X))", "none"},
        {"return hit(World.raycast(O, Z))", "%ANN 4.599 (0, 0, -1)"},
        {"return hit(World.raycast(O, Z, {teams = {}}))", "none"},
        {"return hit(World.raycast(O, Z, {teams = {'blue'}}))", "none"},
        {"return hit(World.raycast(O, Z, {teams = {'blue', 'red'}}))", "%ANN 4.599 (0, 0, -1)"},
        {"return hit(World.raycast(O, Z, {players = 0}))", "%ANN 4.599 (0, 0, -1)"},
        {"return hit(World.raycast(O, -X, {players = false}))", "none"},
        {"return hit(World.raycast(O, -X, {parts = false}))", "4 4.800 (1, 0, 0)"},
        {"return hit(World.spherecast(O, 0.5, X)) ~= 'none'", "true"},
        {"return hit(World.spherecast(O, -1, X))", "none"},
        {"return hit(World.boxcast(O, Vector3.new(0.1, 0.1, 0.1), X)) ~= 'none'", "true"},
        {"return hit(World.boxcast(O, Vector3.new(0.1, -0.1, 0.1), X))", "none"},
        {"return hit(World.raycast(O, X, {teams = 'red'}))",
         "error: snippet:1: World.raycast: teams must be a list of team names"},
        {"return hit(World.raycast(O, X, {ignore = 5}))",
         "error: snippet:1: World.raycast ignore: expected an entity, got integer"},
        {"return hit(World.raycast(O, X, {maxDistance = 'far'}))",
         "error: snippet:1: World.raycast: maxDistance must be a number, got string"},
        {"return World.raycast(O, {1, 0, 0})",
         "error: snippet:1: invalid argument #2 (Vector3 expected, got table)"},
        {"return World.raycast(O, X, 5)",
         "error: snippet:1: invalid argument #3 (table expected, got integer)"},
    };
    for (const Row& row : rows) {
        std::string expected = row.expected;
        // Swaps the four characters of the placeholder for the real id, so with id 80 the text
        // would begin "80 4.599".
        if (auto at = expected.find("%ANN"); at != std::string::npos) {
            expected.replace(at, 4, std::to_string(f.ann));
        }
        EXPECT_EQ(f.run(row.source), expected) << row.source;
    }
}

// The position in the list decides, so the handles are gathered in three passes: ids 10 to 73 fill
// the first 64 places, the wall comes 65th and ids 74 to 78 bring the total to 70. Were the wall
// within the first 64, the ray would go on to entity 3.
TEST(WorldQueries, OnlyTheFirst64IgnoredEntitiesAreConsulted) {
    QueryFixture f;
    // Seventy entities, the wall 65th: only the first 64 are consulted, so the ray still
    // returns the wall.
    EXPECT_EQ(f.run(R"(
        local list = {}
        for i = 10, 73 do table.insert(list, i) end
        local handles = {}
        for _, e in World.query() do if e.id >= 10 and e.id < 74 then table.insert(handles, e) end end
        for _, e in World.query() do if e.id == 2 then table.insert(handles, e) end end
        for _, e in World.query() do if e.id >= 74 and e.id < 79 then table.insert(handles, e) end end
        return #handles, hit(World.raycast(O, X, {ignore = handles})))"),
              "70 | 2 4.800 (-1, 0, 0)");
}

// A radius of 0 still finds the box around the point, while a negative or NaN radius finds
// nothing. The overlap box spans x from 4.5 to 10.5 and so touches the wall and entity 3. A sight
// line to x = 4 ends before the wall's face at 4.8. The last row has equal end points and still
// raises, so the options are read before that case is answered.
TEST(WorldQueries, OverlapsAndLineOfSight) {
    QueryFixture f;
    struct Row {
        const char* source;
        const char* expected;
    } rows[] = {
        {"return ids(World.overlapSphere(Vector3.new(5, 1, 0), 0))", "2"},
        {"return ids(World.overlapSphere(Vector3.new(5, 1, 0), -1))", ""},
        {"return ids(World.overlapSphere(Vector3.new(5, 1, 0), 0/0))", ""},
        {"return ids(World.overlapBox(Vector3.new(7.5, 1, 0), Vector3.new(3, 0.2, 0.5)))", "2,3"},
        {"return ids(World.overlapBox(Vector3.new(7.5, 1, 0), Vector3.new(3, 0.2, 0.5), "
         "{parts = false}))",
         ""},
        {"return World.lineOfSight(O, O)", "true"},
        {"return World.lineOfSight(Vector3.new(0/0, 0, 0), O)", "false"},
        {"return World.lineOfSight(O, Vector3.new(20, 1, 0))", "false"},
        {"return World.lineOfSight(O, Vector3.new(4, 1, 0))", "true"},
        {"return World.lineOfSight(O, Vector3.new(20, 1, 0), {parts = false})", "true"},
        {"return World.lineOfSight(O, O, {maxDistance = {}})",
         "error: snippet:1: World.lineOfSight: maxDistance must be a number, got table"},
    };
    for (const Row& row : rows) EXPECT_EQ(f.run(row.source), row.expected) << row.source;
    EXPECT_EQ(f.eval_outside("return World.raycast(Vector3.new(), Vector3.new(1, 0, 0))"),
              "error: snippet:1: the world is only available while the host runs");
    // The filter is read before the world is looked up, so a bad teams value is reported even
    // though no world is available.
    EXPECT_EQ(
        f.eval_outside("return World.raycast(Vector3.new(), Vector3.new(1, 0, 0), {teams = 1})"),
        "error: snippet:1: World.raycast: teams must be a list of team names");
}

// The rules here differ from those of World and must stay so. A distance of 5000 is honoured,
// players = false still hits entity 4, and a radius of -2 finds the wall where World finds
// nothing. The distance argument is required, and exclude takes one entity instead of a list.
TEST(PhysicsTable, RetiredQueriesWithTheirOwnFilter) {
    QueryFixture f;
    struct Row {
        const char* source;
        const char* expected;
    } rows[] = {
        {"return hit(Physics.raycast(O, Z, 5000, {players = false}))", "5 2099.800 (0, 0, -1)"},
        {"return hit(Physics.raycast(O, X, -1))", "none"},
        {"return hit(Physics.raycast(O, X, 100))", "2 4.800 (-1, 0, 0)"},
        {"return hit(Physics.raycast(O, -X, 100, {players = false}))", "4 4.800 (1, 0, 0)"},
        {"return ids(Physics.overlapSphere(Vector3.new(5, 1, 0), -2))", "2"},
        {"return ids(Physics.overlapSphere(Vector3.new(5, 1, 0), 0/0))", ""},
        {"return ids(Physics.overlapBox(Vector3.new(7.5, 1, 0), Vector3.new(3, 0.2, 0.5)))", "2,3"},
        {"return ids(Physics.overlapBox(Vector3.new(7.5, 1, 0), Vector3.new(3, 0/0, 0.5)))", ""},
        {"return Physics.raycast(O, X, 100, {exclude = {}})",
         "error: snippet:1: Physics filter.exclude: expected an entity, got table"},
        {"return Physics.raycast(O, X)",
         "error: snippet:1: invalid argument #3 (number expected, got nil)"},
    };
    for (const Row& row : rows) EXPECT_EQ(f.run(row.source), row.expected) << row.source;
}

}  // namespace
}  // namespace dravo::script
