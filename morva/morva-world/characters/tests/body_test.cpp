/*
 * Checks a character body from its settings through spawn, removal, teleport, the rebuilding of
 * its move memory on a mirror world and grounding, and ends with tables for eye heights and join
 * admission. The tests write components straight into the store and then call one function, so a
 * result comes from that call and not from a simulated tick. Heights follow from the capsule: its
 * centre rests at 0.9 when standing and at 0.65 when crouched. Most tables build a new world for
 * each case or need none, so cases do not affect one another.
 */
#include "morva/morva-world/characters/body.h"

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/registry/engine_values.h"
#include "morva/morva-world/characters/mirror_prediction.h"
#include "morva/morva-world/characters/move_settings.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/tests/character_world.h"

namespace morva::world {
namespace {

using testing::E;
using testing::F;
using testing::I;
using testing::L;

using testing::CharacterWorld;

TEST(MoveSettingsRead, DefaultsAndPositionalValues) {
    MoveSettings none = read_move_settings(std::span<const Value>{});
    EXPECT_EQ(none.moves, 0);
    EXPECT_EQ(none.sprint_speed, 1.6f);
    EXPECT_EQ(none.stamina, 0.0f);
    EXPECT_EQ(none.air_jumps, 1);
    EXPECT_EQ(none.wall_jump_push, 6.0f);
    EXPECT_EQ(none.glide_fall, 2.0f);
    EXPECT_TRUE(none.auto_sprint);
    EXPECT_TRUE(none.platform_momentum);

    // The position picks the field: index 2 holds the moves, 3 the sprint speed, 4 the stamina, 5
    // the crouch speed, 7 the air jumps and 8 the wall jump push. The list ends there, so the
    // climb speed has no value to read.
    ValueList values = {F(5),   F(1.2), L({E(0), testing::S("x"), E(3), E(9)}),
                        F(2.5), F(30),  testing::S("wrong"),
                        F(1),   I(9),   F(4)};
    MoveSettings s = read_move_settings(values);
    // Entries 0 and 3 set bits 0 and 3, which gives 0b1001. The text between them and the
    // out-of-range 9 set nothing.
    EXPECT_EQ(s.moves, 0b1001);
    EXPECT_EQ(s.sprint_speed, 2.5f);
    EXPECT_EQ(s.stamina, 30.0f);
    EXPECT_EQ(s.crouch_speed, 0.5f) << "a value of another type gives the default";
    EXPECT_EQ(s.air_jumps, 5) << "clamped";
    EXPECT_EQ(s.wall_jump_push, 4.0f);
    EXPECT_EQ(s.climb_speed, 3.0f) << "past the end";
}

TEST(CharacterBody, SpawnGivesMotionAndABodyFromTheSettings) {
    struct Case {
        bool double_jump;
        std::uint8_t jumps;
    };
    // The controller allows 2 air jumps in both cases, but they reach Motion only when move 3, the
    // double jump, is on. With move 0 alone the count is 0.
    for (Case c : {Case{false, 0}, Case{true, 2}}) {
        CharacterWorld w;
        w.set_controller(2, c.double_jump ? L({E(3)}) : L({E(0)}));
        w.set_controller(4, F(12));
        w.set_controller(7, I(2));
        ScriptId id = w.spawn({1, 2, 3});
        const Motion* motion = w.get<Motion>(id);
        ASSERT_TRUE(motion);
        EXPECT_EQ(motion->jumps, c.jumps);
        EXPECT_EQ(motion->stamina, 12.0f);
        const PlayerBody* body = w.get<PlayerBody>(id);
        ASSERT_TRUE(body);
        EXPECT_EQ(body->position, (Vec3{1, 2, 3}));
        // The index leads from the physics body back to its player, so it has to be filled at
        // spawn and emptied at removal.
        EXPECT_EQ(w.world.body_index.at(body->body), id);
        EXPECT_EQ(w.world.physics->body_position(body->body), (Vec3{1, 2, 3}));
        EXPECT_TRUE(w.get<Mover>(id));
        EXPECT_EQ(w.get<Transform>(id)->position, (Vec3{1, 2, 3}));
    }
}

TEST(CharacterBody, RemovingTheBodyKeepsTheMover) {
    CharacterWorld w;
    ScriptId id = w.spawn();
    BodyHandle body = w.get<PlayerBody>(id)->body;
    remove_character_body(w.world, id);
    EXPECT_FALSE(w.get<PlayerBody>(id));
    EXPECT_TRUE(w.get<Mover>(id));
    EXPECT_FALSE(w.world.body_index.contains(body));
    // The ray starts at height 5 and ends at 0.5, short of the floor, so a hit here could only be
    // a capsule left behind.
    EXPECT_FALSE(w.world.physics->cast_ray({0, 5, 0}, {0, -1, 0}, 4.5f, std::nullopt));
}

TEST(CharacterBody, TeleportKeepsTheHeadingAndCountsPlacements) {
    CharacterWorld w;
    ScriptId id = w.spawn();
    ecs::Entity e = w.entity(id);
    // The rotation turns about several axes, so the checks can tell the yaw of 1.0, which is kept,
    // from the pitch, which must come out as 0.
    w.world.store.insert(e,
                         Transform{{0, 0.9f, 0}, rotation::rotation_from_euler(0.4f, 1.0f, 0.2f)});
    Mover crouched;
    crouched.crouched = true;
    crouched.push_velocity = {3, 0, 0};
    w.world.store.insert(e, crouched);
    w.world.store.insert(e, Seat{99, 1});
    teleport_player(w.world, id, {5, 0.91f, 5});
    const Transform* t = w.get<Transform>(id);
    EXPECT_EQ(t->position, (Vec3{5, 0.91f, 5}));
    rotation::Euler euler = rotation::rotation_to_euler(t->rotation);
    EXPECT_NEAR(euler.yaw, 1.0f, 1e-5);
    EXPECT_EQ(euler.pitch, 0.0f);
    EXPECT_EQ(w.get<Placements>(id)->count, 1u);
    EXPECT_FALSE(w.get<Seat>(id)) << "the seat is left";
    EXPECT_EQ(w.get<Mover>(id)->push_velocity, Vec3{});
    // A teleport clears the push but not the crouch, and the movement state follows from that:
    // Crouch, not Walk.
    EXPECT_TRUE(w.get<Mover>(id)->crouched);
    EXPECT_EQ(w.get<Motion>(id)->state, MoveState::Crouch);
    EXPECT_EQ(w.world.physics->body_position(w.get<PlayerBody>(id)->body), (Vec3{5, 0.91f, 5}));
    teleport_player(w.world, id, {6, 0.91f, 5});
    EXPECT_EQ(w.get<Placements>(id)->count, 2u);
    teleport_player(w.world, id, {std::nanf(""), 0, INFINITY});
    EXPECT_EQ(w.get<Transform>(id)->position, (Vec3{6, 0.91f, 5})) << "no place, no teleport";
    // A refused teleport must not count as a placement either, so the count stays at 2 here and
    // after the far places below.
    EXPECT_EQ(w.get<Placements>(id)->count, 2u);
    // A place out past any world is no place either: moves there would overflow.
    teleport_player(w.world, id, {0, 1, -1.16e38f});
    teleport_player(w.world, id, {position_limit * 2, 1, 0});
    EXPECT_EQ(w.get<Transform>(id)->position, (Vec3{6, 0.91f, 5}));
    EXPECT_EQ(w.get<PlayerBody>(id)->position, (Vec3{6, 0.91f, 5}));
    EXPECT_EQ(w.get<Placements>(id)->count, 2u);
    // The limit itself is still a valid place, on the positive and the negative side.
    teleport_player(w.world, id, {position_limit, 1, -position_limit});
    EXPECT_EQ(w.get<Transform>(id)->position, (Vec3{position_limit, 1, -position_limit}));
    teleport_player(w.world, id, {6, 0.91f, 5});

    // Without a body only the Transform moves; with neither nothing changes.
    remove_character_body(w.world, id);
    teleport_player(w.world, id, {7, 1, 7});
    EXPECT_EQ(w.get<Transform>(id)->position, (Vec3{7, 1, 7}));
    // This entity has neither Transform nor body, and a teleport must not give it a Transform or a
    // placement.
    ScriptId bare = *allocate_script_id(w.world);
    ASSERT_TRUE(spawn_with_id(w.world, bare));
    teleport_player(w.world, bare, {1, 1, 1});
    EXPECT_FALSE(w.get<Transform>(bare));
    EXPECT_FALSE(w.get<Placements>(bare));
}

TEST(CharacterBody, MirrorWorldTeleportLeavesTheSeatToTheServer) {
    CharacterWorld w;
    ScriptId id = w.spawn();
    w.world.mirror = true;
    // The same seat is removed by a teleport on a server world, as the test above shows.
    w.world.store.insert(w.entity(id), Seat{99, 1});
    teleport_player(w.world, id, {5, 0.91f, 5});
    EXPECT_TRUE(w.get<Seat>(id));
    EXPECT_FALSE(w.get<Placements>(id)) << "a mirror world makes no placements";
}

TEST(CharacterBody, MirrorResetFollowsTheServersMotion) {
    // The local player of a mirror world rebuilds its move memory from the server's held
    // `Motion`, keeping the velocity, slip, moves and jumps it predicted itself.
    CharacterWorld w;
    ScriptId id = w.spawn();
    w.world.mirror = true;
    w.world.local_player = id;
    ASSERT_TRUE(insert_player(w.world.players, id, "ann", false));
    Motion predicted;
    predicted.velocity = {1, 2, 3};
    predicted.moves = 0b1000;  // double jump
    predicted.jumps = 1;
    predicted.stamina = 4;
    w.put(id, predicted);
    Mover old;
    old.wall_normal = {1, 0, 0};
    old.slide_left = 0.5f;
    w.put(id, old);
    // Velocity, stamina and jumps differ from the prediction, so each check below shows which side
    // a field came from.
    Motion server;
    server.state = MoveState::Slide;
    server.velocity = {4, -9, 6};
    server.slip = {0.5f, 0, 0};
    server.stamina = 2;
    server.moves = 0b1000;
    server.jumps = 0;
    start_mirror_prediction(w.world, id);
    ASSERT_TRUE(record_predicted_value(w.world, id, *component_by_name(w.world.registry, "Motion"),
                                       motion_values(server)));
    w.put(id, predicted);  // the merge rule kept most of it; the test starts from the prediction
    reset_move_state(w.world, id);
    const Mover* mover = w.get<Mover>(id);
    // The push velocity is the server's velocity without its vertical part: (4, -9, 6) becomes (4,
    // 0, 6). The slide time and wall normal stay from the old Mover, and the walk velocity is the
    // server's slip.
    EXPECT_EQ(mover->push_velocity, (Vec3{4, 0, 6}));
    EXPECT_EQ(mover->slide_left, 0.5f);
    EXPECT_EQ(mover->wall_normal, (Vec3{1, 0, 0}));
    EXPECT_EQ(mover->walk_velocity, (Vec3{0.5f, 0, 0}));
    EXPECT_TRUE(mover->walk_velocity_held);
    EXPECT_TRUE(mover->crouched);  // sliding
    // The server has 0 jumps left, so the whole setting counts as used, although the predicted
    // Motion still shows 1.
    EXPECT_EQ(mover->air_jumps_used, read_move_settings(w.world).air_jumps);
    const Motion* motion = w.get<Motion>(id);
    EXPECT_EQ(motion->state, MoveState::Slide);
    EXPECT_EQ(motion->stamina, 2);
    EXPECT_EQ(motion->velocity, (Vec3{1, 2, 3}));
    EXPECT_EQ(motion->jumps, 1);
    // Without a held server value the server rule applies.
    clear_mirror_prediction(w.world);
    reset_move_state(w.world, id);
    // With no held value the predicted velocity is not kept and falls to zero.
    EXPECT_EQ(w.get<Motion>(id)->velocity, Vec3{});
}

TEST(CharacterBody, GroundingCastsFromTheLowerHemisphere) {
    struct Case {
        const char* name;
        float y;
        MoveState state;
        bool crouched;
        bool grounded;
    };
    // Height and capsule must fit together: a crouched capsule rests at 0.65, so at 0.9 it hangs
    // 0.25 m above the floor and finds no ground, while a standing one touches there. Air and
    // Glide give no ground even at the resting height.
    const Case cases[] = {
        {"standing on the floor", 0.9f, MoveState::Walk, false, true},
        {"0.03 m above", 0.93f, MoveState::Walk, false, false},
        {"in the air state", 0.9f, MoveState::Air, false, false},
        {"gliding", 0.9f, MoveState::Glide, false, false},
        {"crouched on the floor", 0.65f, MoveState::Crouch, true, true},
        {"standing capsule cast while crouched", 0.9f, MoveState::Crouch, true, false},
    };
    for (const Case& c : cases) {
        CharacterWorld w;
        ScriptId id = w.spawn({0, c.y, 0});
        ecs::Entity e = w.entity(id);
        Motion m = *w.get<Motion>(id);
        m.state = c.state;
        w.world.store.insert(e, m);
        Mover mover;
        mover.crouched = c.crouched;
        // Both components are written before the call, because the state and the crouch flag
        // decide the result.
        w.world.store.insert(e, mover);
        refresh_grounding(w.world, id);
        const PlayerBody* body = w.get<PlayerBody>(id);
        EXPECT_EQ(body->grounded, c.grounded) << c.name;
        EXPECT_EQ(body->ground, c.grounded ? std::optional<BodyHandle>(w.floor) : std::nullopt)
            << c.name;
    }
}

TEST(CharacterBody, AimRayEyeHeights) {
    struct Case {
        std::uint8_t mode;
        float size, height;
    };
    // Mode and size work together: size 2 gives 3.9 in mode 0 but 1.5 in mode 3. At size 1, mode 6
    // drops to 0.3 while modes 0 and 1 give 1.5.
    const Case cases[] = {{0, 2, 3.9f}, {3, 2, 1.5f}, {0, 1, 1.5f}, {6, 1, 0.3f}, {1, 1, 1.5f}};
    for (Case c : cases) EXPECT_FLOAT_EQ(eye_height(c.mode, c.size), c.height) << int(c.mode);
}

TEST(CharacterBody, JoinAdmission) {
    struct Case {
        std::uint16_t client, server;
        std::uint64_t joined;
        std::uint32_t max;
        bool returning;
        JoinAdmission result;
    };
    // A maximum of 0 still admits one player and refuses the second. A maximum of 500 is held to
    // 128, so 127 joined leaves room and 128 does not. A returning player gets in at 8 of 8, but a
    // version mismatch refuses even a returning player on an empty server.
    const Case cases[] = {
        {3, 3, 0, 0, false, JoinAdmission::admit},
        {3, 3, 1, 0, false, JoinAdmission::server_full},
        {3, 3, 127, 500, false, JoinAdmission::admit},
        {3, 3, 128, 500, false, JoinAdmission::server_full},
        {3, 3, 8, 8, true, JoinAdmission::admit},
        {2, 3, 0, 8, true, JoinAdmission::version_mismatch},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(join_admission(c.client, c.server, c.joined, c.max, c.returning), c.result)
            << c.joined << " " << c.max;
    }
}

}  // namespace
}  // namespace morva::world
