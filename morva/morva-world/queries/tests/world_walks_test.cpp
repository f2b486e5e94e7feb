// The shared walks: each drained over small worlds for its empty, filtered and exhausted cases.

#include "morva/morva-world/queries/world_walks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/tests/core_world.h"

namespace morva::world {
namespace {

using namespace testing;
using physics::BodyHandle;
using physics::BodyKind;

template <class C>
void put(World& w, ScriptId id, C component) {
    w.store.insert(*entity_by_id(w, id), std::move(component));
}

TEST(WorldWalks, SpawnPointsGoByIdAndSkipDisabledOnes) {
    World w = core_world();
    {
        SpawnPointWalk walk = spawn_point_walk(w);
        EXPECT_FALSE(next_spawn_point(walk));  // no entities at all
    }
    for (ScriptId id : {7u, 2u, 5u, 3u, 9u}) spawn(w, id);
    put(w, 7, SpawnPoint{"red"});
    put(w, 2, SpawnPoint{""});
    put(w, 5, SpawnPoint{"blue"});
    put(w, 5, Disabled{});  // a point in a switched-off folder
    put(w, 9, Disabled{});  // disabled, but no point
    SpawnPointWalk walk = spawn_point_walk(w);
    std::vector<std::pair<ScriptId, std::string>> got;
    while (auto p = next_spawn_point(walk)) got.push_back(*p);
    EXPECT_EQ(got, (std::vector<std::pair<ScriptId, std::string>>{{2, ""}, {7, "red"}}));
    EXPECT_FALSE(next_spawn_point(walk));  // stays done
}

TEST(WorldWalks, MoveModifiersCopyEachHolder) {
    World w = core_world();
    {
        MoveModifierWalk walk = move_modifier_walk(w);
        EXPECT_FALSE(next_move_modifier(walk));  // the kind has no holder yet
    }
    for (ScriptId id : {4u, 1u, 6u}) spawn(w, id);
    put(w, 4, MoveModifier{.on = false});
    put(w, 6, MoveModifier{.on = true});
    MoveModifierWalk walk = move_modifier_walk(w);
    std::vector<std::pair<ScriptId, bool>> got;
    while (auto m = next_move_modifier(walk)) got.emplace_back(m->first, m->second.on);
    std::ranges::sort(got);
    EXPECT_EQ(got, (std::vector<std::pair<ScriptId, bool>>{{4, false}, {6, true}}));
}

TEST(WorldWalks, PartsInReachMeasureAlongTheirOwnAxes) {
    World w = core_world();
    // 1: a 2 × 1 × 1 box at the origin given as size (−2, 1, 1); 2: a 4 × 2 × 2 box at x = 10
    // turned 90° about y (its local x runs along world z); 3: a part without a `Transform`;
    // 4: a `Transform` without a `Part`; 99: no entity.
    for (ScriptId id : {1u, 2u, 3u, 4u}) spawn(w, id);
    put(w, 1, Transform{});
    put(w, 1, Part{.size = {-2, 1, 1}});
    put(w, 2,
        Transform{.position = {10, 0, 0},
                  .rotation = rotation::heading_rotation(std::numbers::pi_v<float> / 2)});
    put(w, 2, Part{.size = {4, 2, 2}});
    put(w, 3, Part{.size = {50, 50, 50}});
    put(w, 4, Transform{});
    const std::vector<ScriptId> ids{99, 4, 3, 2, 1};
    struct Case {
        const char* what;
        schema::Vec3 point;
        std::vector<std::pair<float, ScriptId>> yields;
    };
    const Case cases[] = {
        {"on the surface", {1, 0, 0}, {{0.0f, 1}}},
        {"inside", {0.2f, 0.1f, 0}, {{0.0f, 1}}},
        {"1.8 m from a face", {0, 0, 2.3f}, {{1.8f, 1}}},
        {"1.81 m from a face", {0, 0, 2.31f}, {}},
        {"beside the turned box's long side", {10, 0, 3.5f}, {{1.5f, 2}}},
        {"past the turned box's short side", {13, 0, 0}, {}},
        {"NaN", {fnan, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        ReachWalk walk{{&w, ids}, c.point};
        std::vector<std::pair<float, ScriptId>> got;
        while (auto next = next_part_in_reach(walk)) got.push_back(*next);
        ASSERT_EQ(got.size(), c.yields.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].second, c.yields[i].second) << c.what;
            EXPECT_NEAR(got[i].first, c.yields[i].first, 1e-4) << c.what;
        }
    }
    ReachWalk empty{{&w, {}}, {0, 0, 0}};
    EXPECT_FALSE(next_part_in_reach(empty));
}

TEST(WorldWalks, RidersAndBodiesOnFoot) {
    World w = core_world();
    // 1, 2 sit in vehicle 10, 3 in vehicle 11; 2 and 4 have bodies; 5 has neither.
    for (ScriptId id : {1u, 2u, 3u, 4u, 5u}) spawn(w, id);
    put(w, 1, Seat{10, 2});
    put(w, 2, Seat{10, 1});
    put(w, 3, Seat{11, 1});
    put(w, 2, PlayerBody{.position = {1, 2, 3}});
    put(w, 4, PlayerBody{.position = {4, 5, 6}});
    const std::vector<ScriptId> all{1, 2, 3, 4, 5, 99};
    struct Case {
        std::vector<ScriptId> holders;
        ScriptId vehicle;
        std::vector<std::pair<ScriptId, std::uint8_t>> riders;
    };
    const Case cases[] = {
        {{}, 10, {}},                       // no seat holders
        {{1, 2, 3}, 10, {{1, 2}, {2, 1}}},  // list order, other vehicle left out
        {{3, 2, 1}, 11, {{3, 1}}},          // only its own riders
        {{1, 2, 3, 99}, 12, {}},            // nobody rides it; a dead id skipped
        {all, 10, {{1, 2}, {2, 1}}},        // non-holders skipped
    };
    for (const Case& c : cases) {
        RiderWalk walk{{&w, c.holders}, c.vehicle};
        std::vector<std::pair<ScriptId, std::uint8_t>> got;
        while (auto r = next_rider_of(walk)) {
            EXPECT_EQ(r->seat.vehicle, c.vehicle);
            got.emplace_back(r->id, r->seat.index);
        }
        EXPECT_EQ(got, c.riders);
    }
    // The seated 2 is no walker; 1, 3 and 5 have no body; 99 is gone.
    IdListWalk walk{&w, all};
    auto first = next_unseated_body(walk);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->first, 4u);
    EXPECT_EQ(first->second, (schema::Vec3{4, 5, 6}));
    EXPECT_FALSE(next_unseated_body(walk));
}

TEST(WorldWalks, OnlyStaticAndKinematicPartsBlock) {
    World w = physics_world();
    const physics::ShapeDesc cube = physics::BoxShape{{0.5f, 0.5f, 0.5f}};
    // A long dynamic slab under every probe point, a static box at the last one only, a
    // kinematic box at the first, an unindexed static box at the second and a body whose
    // entity has no `PartBody` at the third.
    auto part = [&](ScriptId id, BodyKind kind, const physics::ShapeDesc& shape, schema::Vec3 at) {
        spawn(w, id);
        const BodyHandle h = w.physics->add_body(kind, shape, at, {});
        index_body(w, h, id);
        put(w, id, PartBody{.body = h, .kind = static_cast<std::uint8_t>(kind)});
        return h;
    };
    part(1, BodyKind::dynamic, physics::BoxShape{{20, 0.5f, 0.5f}}, {10, 0, 0});
    const BodyHandle kinematic = part(2, BodyKind::kinematic, cube, {0, 0, 0});
    const BodyHandle fixed = part(3, BodyKind::fixed, cube, {15, 0, 0});
    w.physics->add_body(BodyKind::fixed, cube, {5, 0, 0}, {});
    spawn(w, 4);
    index_body(w, w.physics->add_body(BodyKind::fixed, cube, {10, 0, 0}, {}), 4);
    const physics::ShapeDesc probe = physics::BoxShape{{0.2f, 0.2f, 0.2f}};
    struct Case {
        const char* what;
        std::vector<schema::Vec3> offsets;
        std::vector<BodyHandle> blocking;
    };
    const Case cases[] = {
        {"no probe points", {}, {}},
        {"dynamic, unindexed and bodiless only", {{5, 0, 0}, {10, 0, 0}}, {}},
        {"static at the last probe", {{5, 0, 0}, {10, 0, 0}, {15, 0, 0}}, {fixed}},
        {"kinematic first, then static", {{0, 0, 0}, {15, 0, 0}}, {kinematic, fixed}},
        {"open air", {{0, 5, 0}}, {}},
    };
    for (const Case& c : cases) {
        BlockingWalk walk{&w, probe, {0, 0, 0}, c.offsets};
        std::vector<BodyHandle> got;
        while (auto b = next_blocking_body(walk)) got.push_back(*b);
        EXPECT_EQ(got, c.blocking) << c.what;
    }
    // The base position moves every probe.
    const std::vector<schema::Vec3> here{{0, 0, 0}};
    BlockingWalk moved{&w, probe, {15, 0, 0}, here};
    EXPECT_EQ(next_blocking_body(moved), fixed);
}

TEST(WorldWalks, NamedComponentsOfTheBlocks) {
    World w = core_world();
    auto block = [](std::vector<std::string> names) {
        blocks::BlockDescriptor d;
        for (auto& n : names) d.mirror_rules.push_back(blocks::MirrorRule{0, {}, n, {}});
        return block_config_defaults(std::move(d));
    };
    w.blocks.clear();
    {
        NamedComponentWalk walk{&w};
        EXPECT_FALSE(next_named_component(walk));  // no blocks
    }
    w.blocks.push_back(block({"Transform", "NoSuchKind"}));
    w.blocks.push_back(block({}));
    w.blocks.push_back(block({"Part", "Transform"}));
    NamedComponentWalk walk{&w};
    std::vector<std::pair<KindIndex, std::string>> got;
    while (auto n = next_named_component(walk)) got.emplace_back(n->first, n->second->component);
    const KindIndex transform = kind(w, "Transform"), part = kind(w, "Part");
    EXPECT_EQ(got, (std::vector<std::pair<KindIndex, std::string>>{
                       {transform, "Transform"}, {part, "Part"}, {transform, "Transform"}}));
}

TEST(WorldWalks, AcceptedHitsPassThePartHitFilter) {
    // Two blocks with pose queries (the first answers nothing), around the core blocks that
    // have none. Part 1 (size 6 × 8 × 0: reach 25 m) has a body, 2 has a body and no `Part`
    // (reach 20 m), 3 has no body.
    std::vector<double> asked;
    blocks::BlockDescriptor quiet, poses;
    quiet.name = "quiet";
    quiet.poses_at = [&](const World&, double t) {
        asked.push_back(t);
        return std::vector<blocks::PartPose>{};
    };
    poses.name = "poses";
    poses.poses_at = [&](const World&, double t) {
        asked.push_back(t);
        return std::vector<blocks::PartPose>{
            {1, {}, {24, 0, 0}}, {2, {}, {21, 0, 0}}, {2, {}, {19, 0, 0}}, {3, {}, {0, 0, 0}}};
    };
    World w = core_world({quiet, poses});
    for (ScriptId id : {1u, 2u, 3u}) spawn(w, id);
    put(w, 1, PartBody{.body = 41});
    put(w, 1, Part{.size = {6, 8, 0}});
    put(w, 2, PartBody{.body = 42});
    const std::vector<blocks::PartPose> leading{
        {1, {}, {26, 0, 0}}, {1, {}, {fnan, 0, 0}}, {1, {}, {-25, 0, 0}}};
    const std::vector<blocks::PartPose> trailing{{99, {}, {0, 0, 0}}, {2, {}, {0, 0, 20}}};
    AcceptedHitWalk walk{&w, {0, 0, 0}, 1.5, leading, trailing};
    std::vector<std::pair<BodyHandle, float>> got;
    while (auto hit = next_accepted_hit(walk)) {
        got.emplace_back(hit->body, hit->hit.position.x + hit->hit.position.z);
    }
    EXPECT_EQ(got,
              (std::vector<std::pair<BodyHandle, float>>{{41, -25}, {41, 24}, {42, 19}, {42, 20}}));
    EXPECT_EQ(asked, (std::vector<double>{1.5, 1.5}));
    EXPECT_FALSE(next_accepted_hit(walk));

    AcceptedHitWalk none{&w, {0, 0, 0}, 0.0, {}, {}};
    w.blocks.clear();
    EXPECT_FALSE(next_accepted_hit(none));
}

}  // namespace
}  // namespace morva::world
