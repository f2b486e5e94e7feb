// Rays and overlaps in entity terms on a real physics world: the body filter, excluded
// entities, players' bodies, bad numbers, unindexed and forgotten bodies, and destroyed
// entities taking their bodies along.

#include "morva/morva-world/queries/body_index.h"

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/entities/destroy.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/tests/core_world.h"

namespace morva::world {
namespace {

using namespace testing;
using physics::BodyKind;
using physics::BoxShape;

/// Along the x axis at height 10: part 1 at x = 2, part 2 at x = 4 (two bodies, the second at
/// x = 4.5), an unindexed body at x = 1, entity 3 with a character body at x = 6. A joined
/// player stands at the join place (0, 2, 0).
struct Row {
    World world = physics_world();
    ScriptId player = 0;
    physics::BodyHandle stray = 0;
    Row() {
        // The entities must exist before bodies and components are attached to them.
        for (ScriptId id : {1u, 2u, 3u}) spawn(world, id);
        add_part(1, {2, 10, 0});
        add_part(2, {4, 10, 0});
        // This second body is indexed to part 2 but absent from its `PartBody`, so overlaps can
        // meet entity 2 twice.
        index_body(world, world.physics->add_body(BodyKind::fixed, box(), {4.5f, 10, 0}, {}), 2);
        // Left out of the index on purpose: it stands in front of part 1, and every ray along the
        // row has to ignore it.
        stray = world.physics->add_body(BodyKind::fixed, box(), {1, 10, 0}, {});
        auto character = world.physics->add_body(BodyKind::kinematic, box(), {6, 10, 0}, {});
        index_body(world, character, 3);
        // Entity 3 never joins, so its `PlayerBody` alone makes it a player to the filter.
        world.store.insert(*entity_by_id(world, 3), PlayerBody{.body = character});
        player = join_player_entity(world, "Ann")->second;
    }
    // Half extents of 0.2 put each near face 0.2 before the body's centre.
    static physics::ShapeDesc box() { return BoxShape{{0.2f, 0.2f, 0.2f}}; }
    void add_part(ScriptId id, schema::Vec3 at) {
        auto body = world.physics->add_body(BodyKind::fixed, box(), at, {});
        index_body(world, body, id);
        world.store.insert(*entity_by_id(world, id), PartBody{{}, box(), body, at, 0});
    }
};

TEST(BodyIndex, RaysFollowTheFilter) {
    Row row;
    struct Case {
        const char* what;
        schema::Vec3 origin, direction;
        float reach;
        BodyFilter filter;
        std::optional<ScriptId> hit;
    };
    const schema::Vec3 along{0, 10, 0}, x{1, 0, 0};
    // Rays from `along` run through the row at height 10 and those from x = -5 run at the joined
    // player's height. The reach of 1.5 falls short of part 1's near face at 1.8. Cases expecting
    // `nullopt` cover both filtered-out bodies and refused numbers.
    const Case cases[] = {
        {"first part", along, x, 100, {}, 1},
        {"unnormalised direction", along, {7, 0, 0}, 100, {}, 1},
        {"exclude passes through", along, x, 100, {.exclude = 1}, 2},
        {"parts off reaches the character body", along, x, 100, {.parts = false}, 3},
        {"nothing counted", along, x, 100, {.players = false, .parts = false}, std::nullopt},
        {"reach too short", along, x, 1.5f, {}, std::nullopt},
        {"joined player", {-5, 2, 0}, x, 100, {}, row.player},
        {"players off passes the player", {-5, 2, 0}, x, 100, {.players = false}, std::nullopt},
        {"zero direction", along, {0, 0, 0}, 100, {}, std::nullopt},
        {"NaN direction", along, {fnan, 0, 0}, 100, {}, std::nullopt},
        {"negative reach", along, x, -1, {}, std::nullopt},
        {"NaN reach", along, x, fnan, {}, std::nullopt},
        {"infinite origin", {finf, 10, 0}, x, 100, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto hit = raycast(row.world, c.origin, c.direction, c.reach, c.filter);
        EXPECT_EQ(hit ? std::optional(hit->entity) : std::nullopt, c.hit) << c.what;
    }
    // Part 1 is centred at x = 2, so its face is struck at 2 - 0.2 = 1.8, with the normal pointing
    // back against the ray.
    auto hit = *raycast(row.world, along, x, 100, {});
    EXPECT_NEAR(hit.distance, 1.8f, 1e-3);
    EXPECT_NEAR(hit.position.x, 1.8f, 1e-3);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3);
}

TEST(BodyIndex, OverlapsReportEachEntityOnce) {
    Row row;
    BodyFilter all;
    // The sphere spans x = 2.1 to 4.9, touching part 1 (up to 2.2) and both bodies of part 2,
    // which is still listed once.
    EXPECT_EQ(overlap_sphere(row.world, {3.5f, 10, 0}, 1.4f, all), (std::vector<ScriptId>{1, 2}));
    EXPECT_EQ(overlap_box(row.world, {4.2f, 10, 0}, {1, 1, 1}, all), (std::vector<ScriptId>{2}));
    // The half extent -1 becomes 0, leaving a flat box at x = 5, in the gap between part 2 (up to
    // 4.7) and the character (from 5.8). Taken as 1 it would have touched both.
    EXPECT_EQ(overlap_box(row.world, {5, 10, 0}, {-1, 2, 2}, all), (std::vector<ScriptId>{}));
    EXPECT_EQ(overlap_box(row.world, {4.5f, 10, 0}, {-1, 2, 2}, all),
              (std::vector<ScriptId>{2}));  // queried as (0, 2, 2)
    // The sphere spans x = 0 to 10 and covers the whole row, so the filter alone decides. The
    // joined player, 8 m lower, is out of reach.
    EXPECT_EQ(overlap_sphere(row.world, {5, 10, 0}, 5, {.players = false}),
              (std::vector<ScriptId>{1, 2}));
    EXPECT_EQ(overlap_sphere(row.world, {5, 10, 0}, 5, {.exclude = 2}),
              (std::vector<ScriptId>{1, 3}));
    EXPECT_TRUE(overlap_sphere(row.world, {1, 10, 0}, 0.1f, all).empty());  // unindexed body
    EXPECT_TRUE(overlap_sphere(row.world, {fnan, 10, 0}, 1, all).empty());
    // An infinite radius is refused; it does not match everything.
    EXPECT_TRUE(overlap_sphere(row.world, {2, 10, 0}, finf, all).empty());
}

TEST(BodyIndex, ForgottenAndDestroyedBodiesAreNeverReported) {
    Row row;
    World& w = row.world;
    auto changes = w.body_changes;
    forget_body(w, 123456);  // never indexed: still counted
    EXPECT_EQ(w.body_changes, changes + 1);

    ASSERT_TRUE(destroy_entity(w, 1));
    // With part 1 gone, the ray that used to stop at it reaches part 2.
    EXPECT_EQ(raycast(w, {0, 10, 0}, {1, 0, 0}, 100, {})->entity, 2u);
    for (const auto& [body, owner] : w.body_index) EXPECT_NE(owner, 1u);
    EXPECT_EQ(overlap_sphere(w, {2, 10, 0}, 0.5f, {}), (std::vector<ScriptId>{}));

    // The key and the body handle are read now because both lookups need the player still in the
    // world.
    PlayerKey key = player_entry(w, row.player)->first;
    ScriptId player = row.player;
    auto body = w.store.get<PlayerBody>(*entity_by_id(w, player))->body;
    // Gives the body a pose and a set entry, so that leaving has something to clear in all three
    // places.
    w.kinematic_poses[body] = Pose{};
    w.body_set.insert(body);
    leave_player(w, key);
    EXPECT_FALSE(w.body_index.contains(body));
    EXPECT_FALSE(w.kinematic_poses.contains(body));
    EXPECT_FALSE(w.body_set.contains(body));
    // The same ray hit the joined player in the filter test.
    EXPECT_FALSE(raycast(w, {-5, 2, 0}, {1, 0, 0}, 100, {}));

    // The second call must replace the map, not merge into it: key 7 goes, key 8 stays, and the 9
    // put in the set between the calls is dropped.
    set_kinematic_poses(w, {{7, Pose{}}});
    w.body_set.insert(9);
    set_kinematic_poses(w, {{8, Pose{}}});
    EXPECT_TRUE(w.body_set.empty());
    EXPECT_EQ(w.kinematic_poses.size(), 1u);
}

}  // namespace
}  // namespace morva::world
