/*
 * Builds small scenes into a world and checks the ids, components, bodies, warnings and errors
 * that result. The strict build, instantiate_scene, either spawns the scene and returns warnings,
 * or spawns nothing and returns the problems. The lenient build, reached through rebuild_scene or
 * instantiate_entities, holds components it doesn't know as late writes, so that they can still be
 * defined before apply_late_writes closes the window. Closing the window after rebuild_scene
 * leaves a SceneReplica in the world's store, which take_scene_replica or scene_baseline then
 * takes out.
 */
#include "morva/morva-world/scene/scene_instantiate.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/block_list.h"
#include "morva/morva-blocks/settings/settings_steps.h"
#include "morva/morva-world/registry/define_component.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/queries/part_body.h"

namespace morva::world::scene {
namespace {

using dravo::package::DataMap;
using dravo::package::DataValue;
using dravo::package::Issue;
using dravo::package::SceneComponent;
using dravo::package::SceneEntity;

/// A world of the core blocks and the catalog on the real physics world.
World core_world() {
    std::vector<BlockConfig> configs;
    for (auto& d : morva::blocks::bound_core_and_catalog()) {
        configs.push_back(block_config_defaults(std::move(d)));
    }
    // As the settings check would: one `Plot`, the plots block's.
    blocks::prune_after_settings(configs);
    // The physics world is a real one because the tests below look for bodies and overlaps.
    auto world = new_world(WorldOptions{}, std::move(configs), physics::new_physics_world());
    if (!world) ADD_FAILURE() << world.error().message();
    return std::move(*world);
}

// Gives a vector the form it has in scene data, a list of three numbers.
DataValue list3(double x, double y, double z) {
    return DataValue(dravo::package::DataList{DataValue(x), DataValue(y), DataValue(z)});
}

SceneComponent transform_at(double x, double y, double z) {
    return {"Transform", DataValue(DataMap{{"position", list3(x, y, z)}})};
}

// With no fields the Part keeps its defaults; the spawn point test relies on the default body
// being static.
SceneComponent part(DataMap fields = {}) { return {"Part", DataValue(std::move(fields))}; }

TEST(InstantiateScene, EntitiesTakeIdsInSceneOrderWithFoldersComponentsAndBodies) {
    World world = core_world();
    // Ids follow the list from 1: floor is 1 and the two doors are 2 and 3, which leaves 4 as
    // next_id.
    const std::vector<SceneEntity> scene{
        {"floor", "level/one", {transform_at(0, -1, 0), part({{"size", list3(10, 1, 10)}})}},
        {"door", std::nullopt, {part()}},
        {"door", "", {transform_at(5, 0, 0)}},
    };
    auto result = instantiate_scene(world, scene);
    ASSERT_TRUE(result.has_value()) << result.error().front().to_string();
    EXPECT_TRUE(result->empty());
    EXPECT_EQ(world.next_id, 4u);
    EXPECT_EQ(world.scene_names, (std::vector<std::string>{"floor", "door", "door"}));
    // Two entities share this name: scene_names keeps both, while the lookup by name keeps the
    // first, id 2.
    EXPECT_EQ(world.scene_ids.at("door"), 2u);
    const ecs::Entity floor = *entity_by_id(world, 1);
    EXPECT_EQ(world.store.get<SceneFolder>(floor)->path, "level/one");
    // An empty folder differs from none: entity 3 gets a SceneFolder with an empty path, entity 2
    // gets no SceneFolder.
    EXPECT_EQ(world.store.get<SceneFolder>(*entity_by_id(world, 3))->path, "");
    EXPECT_EQ(world.store.get<SceneFolder>(*entity_by_id(world, 2)), nullptr);
    EXPECT_EQ(world.store.get<Transform>(floor)->position, (schema::Vec3{0, -1, 0}));
    EXPECT_EQ(world.store.get<Part>(floor)->size, (schema::Vec3{10, 1, 10}));
    ASSERT_NE(world.store.get<PartBody>(floor), nullptr);
    // body_index leads from a body back to its script id, so the floor's body must map to 1.
    EXPECT_EQ(world.body_index.at(world.store.get<PartBody>(floor)->body), 1u);
    // Entity 3 has a Transform but no Part, so no body is made for it.
    EXPECT_EQ(world.store.get<PartBody>(*entity_by_id(world, 3)), nullptr);

    auto again = instantiate_scene(world, scene);
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error(), (Issues{{"scene.json", "the scene is already instantiated"}}));
}

TEST(InstantiateScene, OneBadEntitySpawnsNothingAndEveryProblemComesBack) {
    World world = core_world();
    const std::vector<SceneEntity> scene{
        {"a", std::nullopt, {part(), {"Nope", DataValue(DataMap{})}}},
        {"b", std::nullopt, {part(), part()}},
        {"c", std::nullopt, {part({{"size", DataValue("big")}})}},
    };
    auto result = instantiate_scene(world, scene);
    ASSERT_FALSE(result.has_value());
    const Issues& issues = result.error();
    // The wrongly typed size may bring more than one issue, so only a lower bound is checked;
    // stopping here on fewer keeps the indexing below in range.
    ASSERT_GE(issues.size(), 3u);
    EXPECT_EQ(issues[0],
              (Issue{"scene.json: entities[0] (\"a\").Nope", "unknown component \"Nope\""}));
    EXPECT_EQ(issues[1],
              (Issue{"scene.json: entities[1] (\"b\").Part", "duplicate component \"Part\""}));
    EXPECT_TRUE(issues[2].path.starts_with("scene.json: entities[2] (\"c\").Part"))
        << issues[2].path;
    // A failed build uses up no ids, not even for the valid Part of the first entity.
    EXPECT_TRUE(world.script_ids.empty());
    EXPECT_EQ(world.next_id, 1u);

    // One entity over the limit, 4096 + 1 = 4097, and the whole list is answered with a single
    // issue about the count.
    std::vector<SceneEntity> too_many(max_scene_entities + 1, SceneEntity{"x", std::nullopt, {}});
    EXPECT_EQ(instantiate_scene(world, too_many).error(),
              (Issues{{"scene.json: entities", "4097 entities; at most 4096"}}));
}

TEST(InstantiateScene, LenientWritesWaitAndLeftoversAreUnknownInSceneOrder) {
    World world = core_world();
    const std::vector<SceneEntity> scene{
        {"a", std::nullopt, {{"Mover", DataValue(DataMap{})}, {"Mover", DataValue(DataMap{})}}},
        {"b", std::nullopt, {part(), {"Spin", DataValue(DataMap{})}}},
    };
    // With true as the last argument, unknown components become late writes instead of errors.
    // Part is known, so two Movers and one Spin remain, 3 writes in all.
    auto late = instantiate_entities(world, scene, true);
    ASSERT_TRUE(late.has_value());
    ASSERT_EQ(late->writes.size(), 3u);
    EXPECT_EQ(late->writes[1].id, 1u);
    // The second Mover on the same entity is kept and flagged, not dropped.
    EXPECT_TRUE(late->writes[1].duplicate);
    EXPECT_EQ(late->writes[2].id, 2u);
    // Listed out of order on purpose: the window closes in scene order.
    std::swap(late->writes[0], late->writes[2]);
    // apply_late_writes looks for the held writes in the store, so a test that calls
    // instantiate_entities directly has to put them there itself.
    world.store.insert_resource(std::move(*late));
    auto closed = apply_late_writes(world);
    ASSERT_FALSE(closed.has_value());
    // Mover was never defined, so both its writes are reported as unknown and the duplicate flag
    // adds no issue of its own.
    EXPECT_EQ(closed.error(),
              (Issues{{"scene.json: entities[0] (\"a\").Mover", "unknown component \"Mover\""},
                      {"scene.json: entities[0] (\"a\").Mover", "unknown component \"Mover\""},
                      {"scene.json: entities[1] (\"b\").Spin", "unknown component \"Spin\""}}));
    // The failed close used up the writes, so a second call finds none and succeeds with no
    // issues.
    EXPECT_EQ(apply_late_writes(world), (std::expected<Issues, Issues>(Issues{})));
}

TEST(InstantiateScene, SpawnPointsInsideStaticPartsWarn) {
    World world = core_world();
    const std::vector<SceneEntity> scene{
        {"spawn", std::nullopt, {transform_at(0, 0, 0), {"SpawnPoint", DataValue(DataMap{})}}},
        {"wall", std::nullopt, {transform_at(0, 1, 0), part()}},
        {"crate", std::nullopt, {transform_at(0, 1, 0), part({{"body", DataValue("dynamic")}})}},
        {"clear", std::nullopt, {transform_at(0, 0, 0), {"SpawnPoint", DataValue(DataMap{})}}},
    };
    // An overlap is a warning, so the build succeeds and the warnings are its value. Despite its
    // name, `clear` stands at the same point as `spawn`, so both warn; the crate sits where the
    // wall does but is dynamic and isn't reported.
    auto result = instantiate_scene(world, scene);
    ASSERT_TRUE(result.has_value()) << result.error().front().to_string();
    EXPECT_EQ(*result, (Issues{{"scene.json: \"spawn\"", "spawn spawn overlaps wall"},
                               {"scene.json: \"clear\"", "spawn clear overlaps wall"}}));
}

TEST(SceneReplica, IsTheSceneAsBuiltWithItsLateWritesEvenWhenTheWindowFails) {
    World world = core_world();
    auto coins = DataValue(DataMap{{"amount", DataValue(5.0)}});
    const std::vector<SceneEntity> scene{
        {"a", std::nullopt, {transform_at(1, 2, 3), {"Coins", coins}}},
        {"b", std::nullopt, {transform_at(4, 5, 6), {"Gems", coins}}},
    };
    ASSERT_TRUE(rebuild_scene(world, scene));
    // Coins must be defined after the rebuild and before the close for its held write to find a
    // component. The scene's 5.0 is a whole number within 0 to 100, so it fits the integer field.
    auto k = define_component(
        world, ComponentDef{"Coins",
                            {schema::field("amount", schema::FieldType::integer(0, 100),
                                           schema::Value::integer(0))},
                            true,
                            std::nullopt});
    ASSERT_TRUE(k);
    // Gems stays undefined: the window fails, yet the replica is kept.
    EXPECT_FALSE(apply_late_writes(world));
    auto replica = take_scene_replica(world);
    ASSERT_TRUE(replica);
    EXPECT_EQ(replica->tick, world.tick);
    ASSERT_EQ(replica->entities.size(), 2u);
    // Entity 1 got its Coins through the late write, which shows that the replica is taken after
    // the writes are applied.
    EXPECT_TRUE(replica->entities.at(1).contains(*k));
    EXPECT_FALSE(replica->entities.at(2).contains(*k));
    // Taking the replica removes it, so a second take finds nothing.
    EXPECT_FALSE(take_scene_replica(world));
    // Closing without a window leaves no replica.
    EXPECT_TRUE(apply_late_writes(world));
    EXPECT_FALSE(take_scene_replica(world));
}

TEST(SceneReplica, TheStrictBuildsEmptyReplicaGivesWayToAFreshSnapshot) {
    World world = core_world();
    const std::vector<SceneEntity> scene{{"a", std::nullopt, {transform_at(1, 2, 3)}}};
    ASSERT_TRUE(instantiate_scene(world, scene));
    // The strict build leaves a replica too, but one with an empty snapshot at tick 0. This
    // pointer leads into the store and must not be read once scene_baseline has removed the
    // resource.
    const SceneReplica* left = world.store.resource<SceneReplica>();
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->snapshot.empty());
    EXPECT_EQ(left->tick, 0u);
    // The empty replica can't serve as a baseline, so a snapshot of the world as it stands is
    // returned, with entity 1 in it.
    ReplicaSnapshot baseline = scene_baseline(world);
    EXPECT_EQ(baseline.entities.size(), 1u);
    EXPECT_TRUE(baseline.entities.contains(1));
    EXPECT_EQ(world.store.resource<SceneReplica>(), nullptr);
    // The early build's replica is the baseline itself.
    World early = core_world();
    ASSERT_TRUE(rebuild_scene(early, scene));
    ASSERT_TRUE(apply_late_writes(early));
    EXPECT_EQ(scene_baseline(early).entities.size(), 1u);
    // A rebuild over a built scene fails and changes nothing.
    EXPECT_EQ(rebuild_scene(early, scene).error(),
              (Issues{{"scene.json", "the scene is already instantiated"}}));
}

}  // namespace
}  // namespace morva::world::scene
