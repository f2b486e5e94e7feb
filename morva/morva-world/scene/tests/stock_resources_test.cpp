/*
 * Checks how stock models are looked up, how their colliders are scaled to a part, which query
 * shape a part ends up with, and how the stock resources read when a world lacks them. One fixture
 * library serves the lookup and fitting tests directly; the shape tests reach it through a world
 * whose entity 1 may show one of its models. Fitted shapes are numbers recorded by hand, standing
 * for pieces that are already built.
 */
#include "morva/morva-world/scene/stock_resources.h"
#include "morva/morva-world/scene/tests/stock_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace morva::world::scene {
namespace {

using physics::BallShape;
using physics::BoxPiece;
using physics::BoxShape;
using physics::CylinderShape;
using physics::HullPiece;

/// Box, cylinder, pieces and no-collider models of a small fixture library.
StockLibrary fixture_library() {
    StockLibrary library;
    // The collider is half as high as the model, so a result taken from the part's size instead of
    // the scaled collider shows up in the y extent.
    library.models.push_back(testing::stock_model("crate", {2, 2, 2}, BoxCollider{{2, 1, 2}}));
    library.models.push_back(
        testing::stock_model("barrel", {1, 2, 1}, CylinderCollider{{1, 2, 1}}));
    // Two marks share the name "top" at different places, so the lookup test can tell that the
    // first one wins.
    library.models.push_back(testing::stock_model(
        "arch", {4, 4, 1},
        PiecesCollider{{BoxPiece{{1, 0, 0}, {0.5f, 2, 0.5f}}, HullPiece{{{0, 0, 0}, {2, 4, 1}}}}},
        {{"top", {0, 4, 0}, {}}, {"top", {9, 9, 9}, {}}}));
    library.models.push_back(testing::stock_model("flower", {1, 1, 1}, NoCollider{}));
    // The repeated id has another size and no collider: a lookup that returned the later entry
    // would give 9 instead of 2.
    library.models.push_back(testing::stock_model("crate", {9, 9, 9}, NoCollider{}));
    library.materials.push_back({"oak"});
    return library;
}

Part part(std::uint16_t shape, Vec3 size) {
    Part p;
    p.shape = shape;
    p.size = size;
    return p;
}

/// A world with an entity 1 that shows `model` (none: no PartModel).
World world_with(std::optional<std::string> model) {
    World world;
    insert_stock_library(world, fixture_library());
    EXPECT_TRUE(spawn_with_id(world, 1).has_value());
    // Without a model the entity still exists but has no PartModel, which is the path for plain
    // part shapes.
    if (model) world.store.insert(*entity_by_id(world, 1), PartModel{*model, {}});
    return world;
}

TEST(StockLibrary, LookupsTakeTheFirstExactId) {
    const StockLibrary library = fixture_library();
    EXPECT_EQ(stock_model_by_id(library, "crate")->size.x, 2);
    EXPECT_EQ(stock_model_by_id(library, "Crate"), nullptr);
    EXPECT_NE(stock_material_by_id(library, "oak"), nullptr);
    EXPECT_EQ(stock_material_by_id(library, "pine"), nullptr);
    // The reference points into `library`, which must therefore outlive it.
    const StockModel& arch = *stock_model_by_id(library, "arch");
    EXPECT_EQ(model_mark(arch, "top"), (Vec3{0, 4, 0}));
    EXPECT_EQ(model_mark(arch, "side"), std::nullopt);
}

TEST(StockLibrary, CollidersFitThePartsAbsoluteSize) {
    const StockLibrary library = fixture_library();
    // The scale is the part's absolute size over the model's: 4/2, 2/2 and 1/2, so the collider
    // {2, 1, 2} becomes {4, 1, 1}.
    auto box = fit_collider_to_size(*stock_model_by_id(library, "crate"), {-4, 2, 1});
    EXPECT_EQ(std::get<BoxCollider>(box).size, (Vec3{4, 1, 1}));
    auto pieces = std::get<PiecesCollider>(
                      fit_collider_to_size(*stock_model_by_id(library, "arch"), {8, 2, 1}))
                      .pieces;
    // Stops the test before the indexing below. The scale here is {2, 0.5, 1}, and it applies to a
    // box piece's centre and half extents and to every hull point alike.
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(std::get<BoxPiece>(pieces[0]).centre, (Vec3{2, 0, 0}));
    EXPECT_EQ(std::get<BoxPiece>(pieces[0]).half_extents, (Vec3{1, 1, 0.5f}));
    EXPECT_EQ(std::get<HullPiece>(pieces[1]).points[1], (Vec3{4, 2, 1}));
    StockModel flat = *stock_model_by_id(library, "crate");
    flat.size = {0, 2, 2};
    // A flat model counts as 0.001 m thick.
    EXPECT_FLOAT_EQ(std::get<BoxCollider>(fit_collider_to_size(flat, {1, 2, 2})).size.x, 2000);
    EXPECT_TRUE(std::holds_alternative<NoCollider>(
        fit_collider_to_size(*stock_model_by_id(library, "flower"), {1, 1, 1})));
}

TEST(PartQueryShape, PrimitivesAndStockColliders) {
    struct Case {
        const char* name;
        std::optional<std::string> model;
        Part part;
        QueryShape shape;
    };
    // Boxes are given by half extents and cylinders by half height, then radius. The cone of size
    // {2, 1, 4} thus gives 0.5 and 2, the radius coming from the wider of x and z. A zero size
    // counts as 0.001 on each axis, hence 0.0005. Pieces that have no recorded shape fall back to
    // a box of half the part's absolute size.
    const Case cases[] = {
        {"sphere ignores its model", "crate", part(1, {1, 2, 3}), BallShape{1.5f}},
        {"cone", std::nullopt, part(7, {2, 1, 4}), CylinderShape{0.5f, 2}},
        {"torus", std::nullopt, part(8, {2, 1, 4}), CylinderShape{0.5f, 2}},
        {"zero size", std::nullopt, part(0, {0, 0, 0}), BoxShape{{0.0005f, 0.0005f, 0.0005f}}},
        {"barrel", std::nullopt, part(4, {1, 1, 1}), BoxShape{{0.35f, 0.5f, 0.35f}}},
        {"chair", std::nullopt, part(5, {1, 1, 1}), BoxShape{{0.3f, 0.5f, 0.3f}}},
        {"unknown shape", std::nullopt, part(42, {2, 4, 6}), BoxShape{{1, 2, 3}}},
        {"unknown model", "nothing", part(2, {2, 4, 2}), CylinderShape{2, 1}},
        {"box collider", "crate", part(0, {-4, 2, 2}), BoxShape{{2, 0.5f, 1}}},
        {"cylinder collider", "barrel", part(0, {2, 2, 4}), CylinderShape{1, 2}},
        {"no collider", "flower", part(0, {1, 1, 1}), NoShape{}},
        {"pieces not cached", "arch", part(0, {-2, 4, 6}), BoxShape{{1, 2, 3}}},
    };
    for (const Case& c : cases) {
        // Each case gets a world of its own, so no recorded shape or component carries over to the
        // next.
        const World world = world_with(c.model);
        EXPECT_EQ(part_query_shape(world, 1, c.part), c.shape) << c.name;
    }
}

TEST(PartQueryShape, CachedPiecesGiveTheCompound) {
    World world = world_with("arch");
    // Recorded for the positive size but queried with a negative x: the lookup goes by absolute
    // size, so mirrored parts share one shape.
    record_fitted_shape(world, "arch", {2, 4, 6}, 7);
    EXPECT_EQ(part_query_shape(world, 1, part(0, {-2, 4, 6})),
              (QueryShape{CompoundQuery{7, {1, 2, 3}, 0}}));
    EXPECT_EQ(fitted_shape_cached(world, "arch", {-2, -4, 6}), 7u);
    // Sizes must match exactly; a difference of 0.001 on one axis is already a miss.
    EXPECT_EQ(fitted_shape_cached(world, "arch", {2, 4, 6.001f}), std::nullopt);
    record_fitted_shape(world, "arch", {0.0f, 1, 1}, 8);
    // Zero and negative zero must name the same entry, which a key made from the raw float bits
    // would break.
    EXPECT_EQ(fitted_shape_cached(world, "arch", {-0.0f, 1, 1}), 8u);
    EXPECT_EQ(fitted_shape_cached(World{}, "arch", {2, 4, 6}), std::nullopt);
}

TEST(StockResources, MissingResourcesReadEmpty) {
    World world;
    EXPECT_TRUE(stock_library(world).models.empty());
    EXPECT_TRUE(sprite_sheets(world).empty());
    dravo::package::StockImage sheet;
    sheet.set = "hero_fox";
    insert_sprite_sheets(world, {sheet});
    // The second insert replaces the first list: appending would give 3 sheets.
    insert_sprite_sheets(world, {sheet, sheet});
    EXPECT_EQ(sprite_sheets(world).size(), 2u);
    ASSERT_TRUE(spawn_with_id(world, 3).has_value());
    EXPECT_EQ(part_model_of(world, 3), std::nullopt);
    // Id 4 was never spawned, so this covers an unknown entity, while the line above covers a
    // known one without the component.
    EXPECT_EQ(part_material_of(world, 4), std::nullopt);
    world.store.insert(*entity_by_id(world, 3), PartMaterial{"oak", 2.5f});
    EXPECT_EQ(part_material_of(world, 3)->tile, 2.5f);
}

}  // namespace
}  // namespace morva::world::scene
