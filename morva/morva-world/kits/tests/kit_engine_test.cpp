// The world entries kits call: setting a character down, turning, poses, fixed boxes in
// batches, block lookups and the forwarding entries, on a real physics world.

#include "morva/morva-world/kits/kit_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/tests/character_world.h"

namespace morva::world {
namespace {

using testing::CharacterWorld;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float pi = 3.14159265f;

TEST(KitEngine, PlaceCharacterSetsThePlayerDownWalking) {
    CharacterWorld w;
    ScriptId p = w.join();
    // A gliding, jumping player high in the air with stamina, moves and air jumps left.
    Motion m;
    m.state = MoveState::Glide;
    m.stamina = 3.0f;
    m.moves = 0x89;
    m.jumps = 2;
    m.velocity = {1, -4, 2};
    m.slip = {0.5f, 0, 0};
    w.put(p, m);
    PlayerBody before = *w.get<PlayerBody>(p);
    before.ground = 77;
    before.last_ground = 78;
    before.grounded = false;
    before.vertical_speed = -4.0f;
    w.put(p, before);

    place_character(w.world, p, {3, 40, -2}, pi / 2);
    const PlayerBody* body = w.get<PlayerBody>(p);
    EXPECT_EQ(body->position, (Vec3{3, 40, -2}));
    EXPECT_EQ(body->ground, std::optional<BodyHandle>(77));
    EXPECT_EQ(body->last_ground, std::optional<BodyHandle>(78));
    EXPECT_EQ(body->body, before.body);
    EXPECT_TRUE(body->grounded && body->was_grounded);  // whatever lies below
    EXPECT_EQ(body->vertical_speed, 0.0f);
    EXPECT_EQ(w.world.physics->body_position(body->body), (Vec3{3, 40, -2}));
    const Motion* after = w.get<Motion>(p);
    EXPECT_EQ(after->state, MoveState::Walk);
    EXPECT_EQ(after->velocity, Vec3{});
    EXPECT_EQ(after->stamina, 3.0f);
    EXPECT_EQ(after->moves, 0x89);
    EXPECT_EQ(after->jumps, 2);
    EXPECT_EQ(after->slip, (Vec3{0.5f, 0, 0}));
    EXPECT_NEAR(read_pose(w.world, p)->heading, pi / 2, 1e-6f);
    EXPECT_EQ(read_transform(w.world, p), (Vec3{3, 40, -2}));

    // A NaN heading faces the identity; a player without `Motion` gets one.
    w.world.store.remove<Motion>(w.entity(p));
    place_character(w.world, p, {1, 1, 1}, nan);
    EXPECT_EQ(w.get<Transform>(p)->rotation, Quat{});
    ASSERT_NE(w.get<Motion>(p), nullptr);
    EXPECT_EQ(w.get<Motion>(p)->state, MoveState::Walk);
}

TEST(KitEngine, PlaceCharacterWithoutBodyOrPlaceChangesNothing) {
    CharacterWorld w;
    ScriptId bare = w.spawn_bare();
    w.put(bare, Transform{{5, 5, 5}, Quat{}});
    place_character(w.world, bare, {0, 0, 0}, 1.0f);
    EXPECT_EQ(w.get<Transform>(bare)->position, (Vec3{5, 5, 5}));
    EXPECT_EQ(w.get<Motion>(bare), nullptr);
    place_character(w.world, 999, {0, 0, 0}, 1.0f);

    ScriptId p = w.join(2, 2);
    Vec3 at = w.get<PlayerBody>(p)->position;
    place_character(w.world, p, {nan, 0, 0}, 0.0f);
    EXPECT_EQ(w.get<PlayerBody>(p)->position, at);
    EXPECT_EQ(w.world.physics->body_position(w.get<PlayerBody>(p)->body), at);
}

TEST(KitEngine, SetHeadingTurnsOnlyTheTransform) {
    CharacterWorld w;
    ScriptId bare = w.spawn_bare();
    set_heading(w.world, bare, 1.0f);
    EXPECT_EQ(w.get<Transform>(bare), nullptr);
    EXPECT_FALSE(read_pose(w.world, bare));

    ScriptId box = w.part({4, 1, 0}, {1, 1, 1});
    set_heading(w.world, box, pi / 2);
    EXPECT_EQ(w.get<Transform>(box)->position, (Vec3{4, 1, 0}));
    EXPECT_NEAR(read_pose(w.world, box)->heading, pi / 2, 1e-6f);
    EXPECT_EQ(w.world.physics->body_rotation(w.bodies[box]), Quat{});
    set_heading(w.world, box, std::numeric_limits<float>::infinity());
    EXPECT_EQ(w.get<Transform>(box)->rotation, Quat{});
    EXPECT_EQ(read_pose(w.world, box)->heading, 0.0f);
}

TEST(KitEngine, FixedBoxesRebuiltInOneBatch) {
    CharacterWorld w;
    auto old_box = add_fixed_box(w.world, {0, 5, 0}, {1, 1, 1});
    ASSERT_TRUE(old_box);
    EXPECT_FALSE(w.world.body_index.contains(*old_box));
    auto down = [&](float x) {
        return w.world.physics->cast_ray({x, 10, 0}, {0, -1, 0}, 20, std::nullopt);
    };
    ASSERT_TRUE(down(0));
    EXPECT_EQ(down(0)->body, *old_box);

    set_physics_batching(w.world, true);
    remove_physics_body(w.world, *old_box);
    auto new_box = add_fixed_box(w.world, {3, 5, 0}, {1, 1, 1});
    set_physics_batching(w.world, false);
    ASSERT_TRUE(new_box);
    EXPECT_EQ(down(3)->body, *new_box);
    EXPECT_EQ(down(0)->body, w.floor);

    // Removing the same handle twice is the same as once.
    remove_physics_body(w.world, *old_box);
    EXPECT_EQ(down(3)->body, *new_box);
    EXPECT_FALSE(add_fixed_box(w.world, {nan, 0, 0}, {1, 1, 1}));
}

TEST(KitEngine, ForwardingEntries) {
    CharacterWorld w;
    EXPECT_NE(block_entry(w.world, "player_controller"), nullptr);
    EXPECT_EQ(block_entry(w.world, "Player_Controller"), nullptr);
    EXPECT_EQ(block_entry(w.world, "nope"), nullptr);

    ScriptId p = w.join();
    auto refused = destroy_entity_at(w.world, p);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "cannot destroy a player; players leave by disconnecting");
    ScriptId box = w.part({0, 3, 0}, {1, 1, 1});
    EXPECT_TRUE(destroy_entity_at(w.world, box));
    EXPECT_FALSE(entity_exists(w.world, box));

    set_character_at(w.world, p, {7, 2, 7});
    EXPECT_EQ(w.get<PlayerBody>(p)->position, (Vec3{7, 2, 7}));
    EXPECT_EQ(read_transform(w.world, p), (Vec3{7, 2, 7}));

    auto transform = component_by_name(w.world.registry, "Transform");
    ASSERT_TRUE(transform);
    ScriptId bare = w.spawn_bare();
    set_component_at(w.world, bare, *transform,
                     {Value::vec3(1, 2, 3), Value::number(0.0), Value::rotation(Quat{})});
    EXPECT_EQ(read_transform(w.world, bare), (Vec3{1, 2, 3}));
}

}  // namespace
}  // namespace morva::world
