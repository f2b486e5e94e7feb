/*
 * Puts small stock libraries into worlds and checks how parts, bodies and usage warnings follow.
 * Installing a library refits the bodies of parts that already exist, and a model's collider
 * decides whether a part has a body at all. Missing references and scenes with too many models
 * come back as texts from check_stock_usage. The last test covers overlap searches and the lookups
 * between bodies and script ids.
 */
#include "morva/morva-world/scene/stock_install.h"

#include <gtest/gtest.h>

#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/registry/engine_kinds.h"
#include "morva/morva-world/scene/body_lookups.h"
#include "morva/morva-world/scene/parts_builder.h"
#include "morva/morva-world/scene/stock_resources.h"
#include "morva/morva-world/scene/tests/stock_models.h"

namespace morva::world::scene {
namespace {

// Has a physics world but no blocks, which is all that build_parts needs to make bodies.
struct PhysicsWorldFixture {
    World world;
    PhysicsWorldFixture() { world.physics = physics::new_physics_world(); }

    // The Part and Transform go in before build_parts, which makes the body from them. The id must
    // be unused. The entity is returned so that a test can add a model and build again.
    ecs::Entity part_at(ScriptId id, Vec3 position, Part part = {}) {
        EXPECT_TRUE(spawn_with_id(world, id).has_value());
        const ecs::Entity entity = *entity_by_id(world, id);
        world.store.insert(entity, part);
        world.store.insert(entity, Transform{position, {}});
        build_parts(world, id);
        return entity;
    }
};

TEST(StockInstall, RefitsStockPartsAndWarnsOfMissingReferences) {
    PhysicsWorldFixture f;
    const ecs::Entity crate = f.part_at(1, {0, 0, 0});
    f.world.store.insert(crate, PartModel{"flower", {}});
    const ecs::Entity lamp = f.part_at(2, {5, 0, 0});
    f.world.store.insert(lamp, PartModel{"lamp", {}});
    f.world.store.insert(lamp, PartMaterial{"marble", 1});
    // Only entity 1 gets a scene name, so the warnings about the lamp have to fall back on "entity
    // 2".
    f.world.scene_names = {"crate"};
    build_parts(f.world, 1);
    ASSERT_NE(f.world.store.get<PartBody>(crate), nullptr) << "no library yet: its own box";

    StockLibrary library;
    library.models.push_back(testing::stock_model("flower", {1, 1, 1}, NoCollider{}));
    // The crate loses its body in this call, with no further build_parts, because its model turns
    // out to have no collider.
    install_stock_library(f.world, library);
    EXPECT_EQ(f.world.store.get<PartBody>(crate), nullptr) << "a model without collider";
    EXPECT_EQ(check_stock_usage(f.world),
              (std::vector<std::string>{
                  "entity 2: Model lamp isn't in the stock library",
                  "entity 2: Material marble isn't in the stock library",
              }));
}

TEST(StockInstall, PartsFlatOnAnAxisStillGetBodies) {
    // A hull fitted to a zero axis collapses onto a plane; the part's compound keeps its box
    // pieces (raised to a sliver) and the world goes on stepping.
    PhysicsWorldFixture f;
    StockLibrary library;
    library.models.push_back(testing::stock_model(
        "ramp", {2, 1, 4},
        PiecesCollider{{dravo::stock3d::BoxPiece{{0, -0.45f, 0}, {1, 0.05f, 2}},
                        dravo::stock3d::HullPiece{{{-1, -0.5f, -2},
                                                   {1, -0.5f, -2},
                                                   {-1, -0.5f, 2},
                                                   {1, -0.5f, 2},
                                                   {-1, 0.5f, 2},
                                                   {1, 0.5f, 2}}}}}));
    // This model is a single hull with no box piece to fall back on, yet its flattened part must
    // still get a body.
    library.models.push_back(testing::stock_model(
        "wedge", {2, 1, 4},
        PiecesCollider{{dravo::stock3d::HullPiece{
            {{-1, -0.5f, -2}, {1, -0.5f, -2}, {-1, -0.5f, 2}, {1, 0.5f, 2}}}}}));
    install_stock_library(f.world, library);
    // The sizes flatten the ramp along y, then along both x and z, and the wedge along y.
    const struct {
        const char* model;
        Vec3 size;
    } cases[] = {{"ramp", {2, 0, 4}}, {"ramp", {0, 1, 0}}, {"wedge", {2, 0, 4}}};
    ScriptId id = 10;
    for (const auto& c : cases) {
        Part part;
        part.size = c.size;
        // The part is first built as a plain box; adding the model and building again fits the
        // body to the model's collider.
        const ecs::Entity entity = f.part_at(++id, {0, 5, 0}, part);
        f.world.store.insert(entity, PartModel{c.model, {}});
        build_parts(f.world, id);
        const PartBody* body = f.world.store.get<PartBody>(entity);
        ASSERT_NE(body, nullptr) << c.model;
        const physics::Bounds bounds = f.world.physics->body_bounds(body->body);
        for (float v :
             {bounds.min.x, bounds.min.y, bounds.min.z, bounds.max.x, bounds.max.y, bounds.max.z}) {
            EXPECT_TRUE(std::isfinite(v)) << c.model;
        }
        // A size of 0 along y may leave a sliver at most 0.01 high, so a body that kept the
        // model's own height of 1 would fail here.
        EXPECT_LE(bounds.max.y - bounds.min.y, 0.01f + c.size.y) << c.model;
    }
    f.world.physics->step_physics(1.0f / 30);
}

TEST(StockInstall, CountsShownModels) {
    World world;
    StockLibrary library;
    // Both counts are one past their limits, 151 models against 150 and 801 entities against 800.
    // The ids modulo 151 run through 0 to 150, so every model is shown.
    for (int i = 0; i < 151; ++i) {
        library.models.push_back(
            testing::stock_model("m" + std::to_string(i), {1, 1, 1}, BoxCollider{{1, 1, 1}}));
    }
    insert_stock_library(world, library);
    // No bodies are built and the world has no physics, since the check needs only the PartModel
    // components.
    for (ScriptId id = 1; id <= 801; ++id) {
        ASSERT_TRUE(spawn_with_id(world, id).has_value());
        world.store.insert(*entity_by_id(world, id), PartModel{"m" + std::to_string(id % 151), {}});
    }
    EXPECT_EQ(check_stock_usage(world),
              (std::vector<std::string>{
                  "the scene shows 801 stock models; past 800 a phone may not draw it smoothly "
                  "(fewer, larger models for distant scenery)",
                  "the scene shows 151 different stock models; past 150 a phone may not draw it "
                  "smoothly (reuse the same models more)"}));
}

// `part_overlap_ids` in fresh room.
std::vector<ScriptId> part_overlap_ids(const World& world, ScriptId id, float margin) {
    // Both lists start with leftovers, as reused buffers would; the call has to clear them, or 99
    // would turn up in the results.
    std::vector<ScriptId> ids{99};
    std::vector<physics::BodyHandle> bodies{7};
    part_overlap_ids_into(world, id, margin, ids, bodies);
    return ids;
}

TEST(PartOverlaps, GrownShapesFindOtherEntitiesOnce) {
    PhysicsWorldFixture f;
    f.part_at(1, {0, 0, 0});
    f.part_at(2, {1.4f, 0, 0});
    Part dynamic;
    dynamic.body = 2;
    f.part_at(3, {-3, 0, 0}, dynamic);
    // At zero, negative and NaN margins the search finds nothing.
    EXPECT_EQ(part_overlap_ids(f.world, 1, 0), (std::vector<ScriptId>{}));
    EXPECT_EQ(part_overlap_ids(f.world, 1, -1), (std::vector<ScriptId>{}));
    EXPECT_EQ(part_overlap_ids(f.world, 1, std::numeric_limits<float>::quiet_NaN()),
              (std::vector<ScriptId>{}));
    // Grown by 0.5 the part reaches its neighbour 1.4 away but not the one 3 away; 2.5 reaches
    // both. The part itself is never listed.
    EXPECT_EQ(part_overlap_ids(f.world, 1, 0.5f), (std::vector<ScriptId>{2}));
    EXPECT_EQ(part_overlap_ids(f.world, 1, 2.5f), (std::vector<ScriptId>{2, 3}));
    // No entity has id 9, which gives an empty list, not a failure.
    EXPECT_EQ(part_overlap_ids(f.world, 9, 2.5f), (std::vector<ScriptId>{}));
    const auto handle = part_body_handle(f.world, 3);
    ASSERT_TRUE(handle.has_value());
    // The handle's second half is the part's body setting, the 2 given above, and its first half
    // leads back to the script id.
    EXPECT_EQ(handle->second, 2);
    EXPECT_EQ(entity_of_body(f.world, handle->first), 3u);
    EXPECT_EQ(entity_of_body(f.world, 999), std::nullopt);
}

}  // namespace
}  // namespace morva::world::scene
