// Spatial queries of blocks and scripts on a real physics world: the shared filter with
// excludes and teams, line of sight, casts with their reach clamp, invalid shapes and NaN.

#include "morva/morva-world/queries/queries.h"

#include <gtest/gtest.h>

#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/tests/core_world.h"

namespace morva::world {
namespace {

using namespace testing;
using physics::BodyKind;

/// Along x at height 10: part 1 at x = 2, part 2 (two bodies) at x = 4 and 4.5, entity 3
/// wearing only the `Player` component at x = 6, an unindexed body at x = 1, and a far wall
/// (entity 4) at x = 2100, out of every reach. Ann (team "red") stands at (0, 2, 0).
struct Scene {
    World world;
    ScriptId ann = 0;
    Scene() {
        blocks::BlockDescriptor teams;
        teams.name = "teams";
        teams.components.push_back(
            {"Team",
             {schema::field("name", schema::FieldType::string(16), Value::string(""))},
             true,
             std::nullopt});
        world = physics_world({teams});
        for (ScriptId id : {1u, 2u, 3u, 4u}) spawn(world, id);
        add(1, {2, 10, 0});
        add(2, {4, 10, 0});
        add(2, {4.5f, 10, 0});
        add(3, {6, 10, 0});
        add(4, {2100, 10, 0});
        world.physics->add_body(BodyKind::fixed, box(), {1, 10, 0}, {});
        world.store.insert(*entity_by_id(world, 3), Player{});
        ann = join_player_entity(world, "Ann")->second;
        set_component(world, ann, kind(world, "Team"), {Value::string("red")});
    }
    static physics::ShapeDesc box() { return physics::BoxShape{{0.2f, 0.2f, 0.2f}}; }
    void add(ScriptId id, schema::Vec3 at) {
        index_body(world, world.physics->add_body(BodyKind::fixed, box(), at, {}), id);
    }
};

QueryFilter reach(float m) { return QueryFilter{.max_distance = m}; }

TEST(Queries, CastsAndTheirFilter) {
    Scene s;
    const schema::Vec3 row{0, 10, 0}, x{1, 0, 0};
    struct Case {
        const char* what;
        CastShape shape;
        schema::Vec3 origin, direction;
        QueryFilter filter;
        std::optional<ScriptId> hit;
    };
    QueryFilter parts_off = reach(100);
    parts_off.parts = false;
    QueryFilter excluded = reach(100);
    excluded.exclude = {1, 2};
    QueryFilter far_excluded = reach(5000);
    far_excluded.exclude = {1, 2, 3};
    QueryFilter past64 = reach(100);
    past64.exclude.assign(64, 99);
    past64.exclude.push_back(1);  // the 65th entry is not consulted
    const Case cases[] = {
        {"ray", RayQuery{}, row, x, reach(100), 1},
        {"excludes pass through", RayQuery{}, row, x, excluded, 3},
        {"the Player component makes a player", RayQuery{}, row, x, parts_off, 3},
        {"an exclude past the 64th is not consulted", RayQuery{}, row, x, past64, 1},
        {"reach clamped to 2000", RayQuery{}, row, x, far_excluded, std::nullopt},
        {"negative reach is 0", RayQuery{}, row, x, reach(-3), std::nullopt},
        {"NaN reach", RayQuery{}, row, x, reach(fnan), std::nullopt},
        {"zero direction", RayQuery{}, row, {0, 0, 0}, reach(100), std::nullopt},
        {"NaN origin", RayQuery{}, {fnan, 10, 0}, x, reach(100), std::nullopt},
        {"sphere", SphereQuery{0.5f}, row, x, reach(100), 1},
        {"point sphere", SphereQuery{-0.0f}, row, x, reach(100), 1},
        {"negative sphere", SphereQuery{-1}, row, x, reach(100), std::nullopt},
        {"box", BoxQuery{{0.3f, 0.3f, 0.3f}}, row, x, reach(100), 1},
        {"bad box", BoxQuery{{0.3f, -0.1f, 0.3f}}, row, x, reach(100), std::nullopt},
        {"infinite box", BoxQuery{{finf, 1, 1}}, row, x, reach(100), std::nullopt},
    };
    for (const auto& c : cases) {
        auto hit = shape_cast(s.world, c.shape, c.origin, c.direction, c.filter);
        EXPECT_EQ(hit ? std::optional(hit->entity) : std::nullopt, c.hit) << c.what;
    }
}

// An exclude list of 70 entities: its first 64 entries are consulted, the rest are not, so an
// entity in 65th place still counts for every query, and one in 64th place does not.
TEST(Queries, OnlyTheFirst64ExcludesAreConsulted) {
    Scene s;
    auto body_of = [&](ScriptId id) {
        for (auto [body, owner] : s.world.body_index) {
            if (owner == id) return body;
        }
        return physics::BodyHandle{0};
    };
    // 63 entities that are not there, then `at_64` and `at_65`, then five more.
    auto list = [](ScriptId at_64, ScriptId at_65) {
        QueryFilter filter = reach(100);
        for (ScriptId id = 1000; id < 1063; ++id) filter.exclude.push_back(id);
        filter.exclude.push_back(at_64);
        filter.exclude.push_back(at_65);
        for (ScriptId id = 2000; id < 2005; ++id) filter.exclude.push_back(id);
        EXPECT_EQ(filter.exclude.size(), 70u);
        return filter;
    };
    const QueryFilter second_at_65 = list(1, 2);
    const QueryFilter first_at_65 = list(9999, 1);
    const schema::Vec3 row{0, 10, 0}, x{1, 0, 0};

    EXPECT_EQ(passes_filter(s.world, body_of(1), second_at_65), (std::pair{false, ScriptId{1}}));
    EXPECT_EQ(passes_filter(s.world, body_of(2), second_at_65), (std::pair{true, ScriptId{2}}));
    EXPECT_EQ(passes_filter(s.world, body_of(1), first_at_65), (std::pair{true, ScriptId{1}}));

    // The ray passes the 64th entry's body and stops at the 65th's.
    auto hit = shape_cast(s.world, RayQuery{}, row, x, second_at_65);
    EXPECT_EQ(hit ? std::optional(hit->entity) : std::nullopt, ScriptId{2});
    hit = shape_cast(s.world, SphereQuery{0.1f}, row, x, first_at_65);
    EXPECT_EQ(hit ? std::optional(hit->entity) : std::nullopt, ScriptId{1});
    EXPECT_FALSE(line_of_sight(s.world, {0, 10, 0}, {3, 10, 0}, first_at_65));
    EXPECT_TRUE(line_of_sight(s.world, {0, 10, 0}, {3, 10, 0}, list(1, 9999)));
    EXPECT_EQ(overlap_ids(s.world, SphereQuery{3}, {4, 10, 0}, second_at_65),
              (std::vector<ScriptId>{2, 3}));
}

TEST(Queries, TeamsAndPlayers) {
    Scene s;
    auto body_of = [&](ScriptId id) {
        for (auto [body, owner] : s.world.body_index) {
            if (owner == id) return body;
        }
        return physics::BodyHandle{0};
    };
    auto ann = body_of(s.ann);
    struct Case {
        std::optional<std::vector<std::string>> teams;
        bool players, parts, passes;
    };
    const Case cases[] = {
        {std::vector<std::string>{"red", "blue"}, true, false, true},
        {std::vector<std::string>{"red", "blue"}, false, true, false},
        {std::vector<std::string>{"blue"}, true, true, false},
        {std::nullopt, true, false, true},
    };
    for (const auto& c : cases) {
        QueryFilter f{.teams = c.teams, .players = c.players, .parts = c.parts};
        EXPECT_EQ(passes_filter(s.world, ann, f), (std::pair{c.passes, s.ann}));
    }
    // Entity 3 has no "Team": a team filter leaves it out.
    QueryFilter red{.teams = std::vector<std::string>{"red"}};
    EXPECT_FALSE(passes_filter(s.world, body_of(3), red).first);
    EXPECT_EQ(passes_filter(s.world, 424242, QueryFilter{}), (std::pair{false, ScriptId{0}}));
}

TEST(Queries, LineOfSightAndOverlaps) {
    Scene s;
    QueryFilter all;
    EXPECT_TRUE(line_of_sight(s.world, {0, 10, 0}, {0, 10, 0}, all));
    EXPECT_TRUE(line_of_sight(s.world, {0, 10, 0}, {1.5f, 10, 0}, all));  // the stray body
    EXPECT_FALSE(line_of_sight(s.world, {0, 10, 0}, {3, 10, 0}, all));
    EXPECT_FALSE(line_of_sight(s.world, {0, 10, 0}, {fnan, 10, 0}, all));
    QueryFilter skip{.exclude = {1}};
    EXPECT_TRUE(line_of_sight(s.world, {0, 10, 0}, {3, 10, 0}, skip));

    EXPECT_EQ(overlap_ids(s.world, SphereQuery{3}, {4, 10, 0}, all),
              (std::vector<ScriptId>{1, 2, 3}));
    EXPECT_EQ(overlap_ids(s.world, BoxQuery{{0.5f, 0.5f, 0.5f}}, {4.3f, 10, 0}, all),
              (std::vector<ScriptId>{2}));
    EXPECT_EQ(overlap_ids(s.world, SphereQuery{3}, {4, 10, 0}, QueryFilter{.players = false}),
              (std::vector<ScriptId>{1, 2}));
    EXPECT_TRUE(overlap_ids(s.world, SphereQuery{-1}, {4, 10, 0}, all).empty());
    EXPECT_TRUE(overlap_ids(s.world, SphereQuery{0.1f}, {1, 10, 0}, all).empty());
    EXPECT_TRUE(overlap_ids(s.world, SphereQuery{3}, {4, finf, 0}, all).empty());
    EXPECT_TRUE(overlap_ids(s.world, BoxQuery{{1, fnan, 1}}, {4, 10, 0}, all).empty());
}

}  // namespace
}  // namespace morva::world
