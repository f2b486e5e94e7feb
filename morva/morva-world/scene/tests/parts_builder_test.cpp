/*
 * Checks how build_parts brings physics bodies in line with an entity's components. The usual
 * pattern is to build once, clear the recorded calls, edit a component in the store, build again
 * and compare the exact physics calls made. An edit in the store does nothing to the body until
 * build_parts runs for that id. Handles, the body index and the list of moved boxes are checked
 * beside the calls, as they have to stay in step with the bodies.
 */
#include "morva/morva-world/scene/parts_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "morva/morva-world/blocks/tests/engine_clock_fixture.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/scene/stock_resources.h"
#include "morva/morva-world/scene/tests/stock_models.h"
#include "morva/morva-world/scene/tests/counting_physics.h"

namespace morva::world::scene {
namespace {

using testing::CountingPhysics;

struct Fixture {
    World world;
    CountingPhysics* physics = nullptr;

    Fixture() {
        auto counting = std::make_unique<CountingPhysics>();
        physics = counting.get();
        world.physics = std::move(counting);
        StockLibrary library;
        // The arch's single box has half extents of 1, 0.5 and 1.5, so it fills the model's 2 by 1
        // by 3 exactly. The flower has no collider and stands for models that give no body.
        library.models.push_back(testing::stock_model(
            "arch", {2, 1, 3}, PiecesCollider{{physics::BoxPiece{{0, 0, 0}, {1, 0.5f, 1.5f}}}}));
        library.models.push_back(testing::stock_model("flower", {1, 1, 1}, NoCollider{}));
        insert_stock_library(world, library);
    }

    // Only spawns and stores the Part, without a Transform and without building, so a test can add
    // components before the first build.
    ecs::Entity spawn(ScriptId id, Part part) {
        EXPECT_TRUE(spawn_with_id(world, id).has_value());
        const ecs::Entity entity = *entity_by_id(world, id);
        world.store.insert(entity, part);
        return entity;
    }
    // The id has to exist, as the lookup is dereferenced. Null means the entity is there but has
    // no body.
    const PartBody* body(ScriptId id) const {
        return world.store.get<PartBody>(*entity_by_id(world, id));
    }
    /// Calls since the last reset, then resets.
    std::map<std::string, int> take_calls() {
        // Returns a copy and empties the record, so each comparison covers only the steps since
        // the last one. The copy also lets a test use operator[], which adds missing keys, without
        // changing the live map.
        auto calls = physics->calls;
        physics->calls.clear();
        return calls;
    }
};

TEST(BuildParts, EditsTable) {
    using Calls = std::map<std::string, int>;
    struct Case {
        const char* name;
        std::function<void(Fixture&, ecs::Entity)> edit;
        // Compared as a whole map, so an unexpected extra call fails the case just as a missing
        // one does.
        Calls calls;
        bool new_handle;
        // Moved boxes on record after both builds, as nothing empties the list between them. The
        // unchanged case expects 0, so the first build adds none and the 2 of a resize or a move
        // come from the edit.
        std::size_t boxes;
    };
    const Case cases[] = {
        {"unchanged", [](Fixture&, ecs::Entity) {}, {}, false, 0},
        {"colour only",
         [](Fixture& f, ecs::Entity e) { f.world.store.get_mut<Part>(e)->visible = false; },
         {},
         false,
         0},
        {"resize keeps the handle",
         [](Fixture& f, ecs::Entity e) {
             f.world.store.get_mut<Part>(e)->size = {2, 2, 2};
         },
         {{"set_body_shape", 1}},
         false,
         2},
        {"move a static part",
         [](Fixture& f, ecs::Entity e) {
             // The part had no Transform before, so this moves its body away from the place it was
             // built at.
             f.world.store.insert(e, Transform{{0, 5, 0}, {}});
         },
         {{"set_body_pose", 1}},
         false,
         2},
        {"static to dynamic",
         [](Fixture& f, ecs::Entity e) { f.world.store.get_mut<Part>(e)->body = 2; },
         {{"remove_body", 1}, {"add_body", 1}},
         true,
         0},
        {"a kind past dynamic builds as static",
         [](Fixture& f, ecs::Entity e) { f.world.store.get_mut<Part>(e)->body = 7; },
         {},
         false,
         0},
    };
    for (const Case& c : cases) {
        // A new world for each case, so handles, boxes and counts do not carry over.
        Fixture f;
        const ecs::Entity entity = f.spawn(1, Part{});
        build_parts(f.world, 1);
        // The handle is copied out, because the second build may replace the PartBody it is read
        // from.
        const physics::BodyHandle first = f.body(1)->body;
        f.take_calls();
        c.edit(f, entity);
        build_parts(f.world, 1);
        EXPECT_EQ(f.take_calls(), c.calls) << c.name;
        ASSERT_NE(f.body(1), nullptr) << c.name;
        // Keeping the handle matters to whatever refers to the body. Only the change of body kind
        // is allowed to replace it here.
        EXPECT_EQ(f.body(1)->body != first, c.new_handle) << c.name;
        EXPECT_EQ(f.world.pending_moved_boxes.size(), c.boxes) << c.name;
        EXPECT_EQ(f.world.body_index.count(f.body(1)->body), 1u) << c.name;
        // Together with the line above, this shows that the index holds the current handle alone:
        // after a rebuild the old one must be gone.
        EXPECT_EQ(f.world.body_index.size(), 1u) << c.name;
    }
}

// A kinematic part is given a target on the server, for the next physics step to reach, while a
// mirror puts it in place directly. Only the direct way reports moved boxes here.
TEST(BuildParts, KinematicMovesByTargetOnTheServerAndTeleportOnAMirror) {
    for (const bool mirror : {false, true}) {
        Fixture f;
        f.world.mirror = mirror;
        Part part;
        part.body = 1;
        const ecs::Entity entity = f.spawn(1, part);
        build_parts(f.world, 1);
        f.take_calls();
        f.world.store.insert(entity, Transform{{3, 0, 0}, {}});
        build_parts(f.world, 1);
        const std::string expected = mirror ? "set_body_pose" : "set_next_pose";
        EXPECT_EQ(f.take_calls(), (std::map<std::string, int>{{expected, 1}})) << mirror;
        EXPECT_EQ(f.world.pending_moved_boxes.size(), mirror ? 2u : 0u);
        // The stored position takes the new value at once in both cases, even where the body
        // itself still has to travel to its target.
        EXPECT_EQ(f.body(1)->position, (Vec3{3, 0, 0}));
    }
}

// Each marker is applied to a part that already has a body, so the test covers taking one away and
// not merely never making one. The last marker removes the Part itself, and its body still has to
// go.
TEST(BuildParts, BodilessMarkersRemoveTheBody) {
    const std::function<void(Fixture&, ecs::Entity)> markers[] = {
        [](Fixture& f, ecs::Entity e) { f.world.store.get_mut<Part>(e)->collide = false; },
        [](Fixture& f, ecs::Entity e) { f.world.store.insert(e, Water{}); },
        [](Fixture& f, ecs::Entity e) {
            MoveModifier modifier;
            modifier.swim = true;
            f.world.store.insert(e, modifier);
        },
        [](Fixture& f, ecs::Entity e) { f.world.store.insert(e, Disabled{}); },
        [](Fixture& f, ecs::Entity e) {
            f.world.store.insert(e, PartModel{"flower", {}});
        },
        [](Fixture& f, ecs::Entity e) { f.world.store.remove<Part>(e); },
    };
    for (std::size_t i = 0; i < std::size(markers); ++i) {
        Fixture f;
        const ecs::Entity entity = f.spawn(1, Part{});
        build_parts(f.world, 1);
        markers[i](f, entity);
        build_parts(f.world, 1);
        EXPECT_EQ(f.body(1), nullptr) << i;
        EXPECT_TRUE(f.world.body_index.empty()) << i;
        // The record is not cleared in this test, so exactly one removal is made over both builds.
        EXPECT_EQ(f.physics->calls["remove_body"], 1) << i;
    }
}

// Sizes are compared without sign: (2, 1, 3) and (-2, 1, 3) share one compound, while (2, 1, 4)
// needs its own. Three parts therefore make two compounds.
TEST(BuildParts, StockPiecesAreFittedOncePerAbsoluteSize) {
    Fixture f;
    Part a;
    a.size = {2, 1, 3};
    Part b;
    b.size = {-2, 1, 3};
    Part c;
    c.size = {2, 1, 4};
    // Each fit is the engine's work, which a host lending the world leaves out of the calling
    // script's charge: one a tick here, and none for a size fitted before.
    world::testing::CountingEngineClock host(f.world);
    int id = 1;
    for (const Part& part : {a, b, c}) {
        const ecs::Entity entity = f.spawn(id, part);
        f.world.store.insert(entity, PartModel{"arch", {}});
        // Moves to a new tick before building, so that the two fits fall in different ticks and
        // are recorded apart.
        f.world.tick += 1;
        build_parts(f.world, id++);
    }
    EXPECT_EQ(f.physics->calls["add_compound"], 2);
    EXPECT_EQ(host.left_out.size(), 2u);
    // Entities 1 and 2 hold equal compound shapes, which shows that the second part reuses the
    // first fit. Entity 3 points to another index.
    const auto& one = std::get<physics::CompoundShape>(f.body(1)->shape);
    EXPECT_EQ(std::get<physics::CompoundShape>(f.body(2)->shape), one);
    EXPECT_NE(std::get<physics::CompoundShape>(f.body(3)->shape).index, one.index);
}

TEST(PlaceCharacter, FollowsWrittenPositionsUprightAndCountsPlacements) {
    Fixture f;
    ASSERT_TRUE(spawn_with_id(f.world, 5).has_value());
    const ecs::Entity entity = *entity_by_id(f.world, 5);
    // The body is made by hand and not through the character set-up, so the test controls exactly
    // which components exist.
    const physics::BodyHandle handle =
        f.world.physics->add_character(physics::CapsuleShape{0.45f, 0.35f}, {0, 0, 0});
    f.world.store.insert(entity, PlayerBody{.body = handle});
    f.world.store.insert(entity, Transform{{0, 0, 0}, {}});
    f.take_calls();
    build_parts(f.world, 5);
    EXPECT_EQ(f.take_calls(), (std::map<std::string, int>{})) << "same place: no move";

    // The half angle is 0.3, so the quaternion tilts the character by 0.6 radians about x. The
    // build has to bring this back to upright.
    const float s = std::sin(0.3f), c = std::cos(0.3f);
    // Sets the tick, writes a tilted Transform and builds, as a script that places a character
    // would make happen.
    auto place_at = [&](Vec3 position, std::uint32_t tick) {
        f.world.tick = tick;
        f.world.store.insert(entity, Transform{position, schema::Quat{s, 0, 0, c}});
        build_parts(f.world, 5);
    };
    place_at({1, 0, 0}, 10);
    EXPECT_EQ(f.take_calls()["set_body_pose"], 1);
    EXPECT_EQ(f.world.store.get<PlayerBody>(entity)->position, (Vec3{1, 0, 0}));
    // The rotation is reset in the Transform itself and not only on the body, so later readers see
    // an upright character.
    EXPECT_EQ(f.world.store.get<Transform>(entity)->rotation, (schema::Quat{}));
    place_at({2, 0, 0}, 11);
    place_at({3, 0, 0}, 12);
    // Placements at ticks 10, 11 and 12 follow each other without a gap and count as one.
    EXPECT_EQ(f.world.store.get<Placements>(entity)->count, 1u);
    place_at({4, 0, 0}, 14);
    // Tick 13 had no placement, so the one at 14 starts a second count.
    EXPECT_EQ(f.world.store.get<Placements>(entity)->count, 2u);

    f.take_calls();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The bad position is dropped whole: no pose is sent and the body record keeps the last good
    // place, x = 4.
    place_at({nan, 0, 0}, 20);
    EXPECT_EQ(f.take_calls()["set_body_pose"], 0) << "NaN never reaches the physics world";
    EXPECT_EQ(f.world.store.get<PlayerBody>(entity)->position, (Vec3{4, 0, 0}));
}

}  // namespace
}  // namespace morva::world::scene
