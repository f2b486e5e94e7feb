/*
 * Checks how set_disguise reshapes a character's body and what it leaves alone. The fixture gives
 * a world a counting physics and one character, id 1, and the tests measure the body's bounds, its
 * handle and the stored components before and after a disguise is set or cleared.
 */
#include "morva/morva-world/scene/disguise.h"

#include <gtest/gtest.h>

#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/scene/tests/counting_physics.h"

namespace morva::world::scene {
namespace {

struct Disguises : ::testing::Test {
    World world;
    testing::CountingPhysics* physics = nullptr;
    ecs::Entity entity{};

    void SetUp() override {
        auto counting = std::make_unique<testing::CountingPhysics>();
        // The raw pointer is taken before the move hands ownership to the world. It stays valid as
        // long as the world keeps this physics.
        physics = counting.get();
        world.physics = std::move(counting);
        ASSERT_TRUE(spawn_with_id(world, 1).has_value());
        entity = *entity_by_id(world, 1);
        world.store.insert(entity, Transform{{2, 0.9f, 0}, {}});
        create_character_body(world, 1, {2, 0.9f, 0});
    }
    // Half the size of the body's bounding box, read from the physics world itself, so it shows
    // the shape really in use and not the stored disguise number.
    Vec3 box_half() const {
        const auto body = world.store.get<PlayerBody>(entity)->body;
        const physics::Bounds b = world.physics->body_bounds(body);
        return {(b.max.x - b.min.x) / 2, (b.max.y - b.min.y) / 2, (b.max.z - b.min.z) / 2};
    }
};

TEST_F(Disguises, ShapesOfUnitPartsAndTheStandingCapsule) {
    const physics::BodyHandle handle = world.store.get<PlayerBody>(entity)->body;
    set_disguise(world, 1, 4);  // barrel
    EXPECT_EQ(world.store.get<Disguised>(entity)->shape, 4);
    EXPECT_NEAR(box_half().x, 0.35f, 0.05f);
    EXPECT_NEAR(box_half().y, 0.5f, 0.05f);
    EXPECT_EQ(world.store.get<PlayerBody>(entity)->position, (Vec3{2, 0.9f, 0}));
    set_disguise(world, 1, 42);  // past the last shape: a box
    EXPECT_NEAR(box_half().x, 0.5f, 0.05f);
    set_disguise(world, 1, std::nullopt);
    EXPECT_EQ(world.store.get<Disguised>(entity), nullptr);
    EXPECT_NEAR(box_half().y, 0.9f, 0.05f) << "the standing capsule";
    // The same handle after three changes: the shape is swapped on the existing body, so
    // references to it stay good.
    EXPECT_EQ(world.store.get<PlayerBody>(entity)->body, handle);
}

TEST_F(Disguises, ACrouchedCharacterStandsUpFirst) {
    Mover mover = world.store.get<Mover>(entity) ? *world.store.get<Mover>(entity) : Mover{};
    mover.crouched = true;
    world.store.insert(entity, mover);
    set_disguise(world, 1, std::nullopt);
    EXPECT_FALSE(world.store.get<Mover>(entity)->crouched);
    // Standing up raises the centre by 0.25, from 0.9 to 1.15. The body record and the Transform
    // must agree on it.
    EXPECT_EQ(world.store.get<PlayerBody>(entity)->position, (Vec3{2, 1.15f, 0}));
    EXPECT_EQ(world.store.get<Transform>(entity)->position, (Vec3{2, 1.15f, 0}));
}

TEST_F(Disguises, APlainPartIsNoCharacter) {
    ASSERT_TRUE(spawn_with_id(world, 2).has_value());
    world.store.insert(*entity_by_id(world, 2), Transform{});
    // Drops the calls counted during set-up, so the total covers only the two disguises below.
    physics->calls.clear();
    set_disguise(world, 2, 1);
    // Id 99 was never spawned, so this covers an unknown entity as well as one without a character
    // body.
    set_disguise(world, 99, 1);
    EXPECT_EQ(physics->total(), 0);
    EXPECT_EQ(world.store.get<Disguised>(*entity_by_id(world, 2)), nullptr);
}

}  // namespace
}  // namespace morva::world::scene
