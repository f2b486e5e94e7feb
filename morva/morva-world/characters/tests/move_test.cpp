/*
 * Drives players through small physics worlds and checks where they end up, which move state they
 * are in and which events were raised. Each character test builds a fresh CharacterWorld, sets
 * controller settings before joining a player, feeds control inputs tick by tick and then reads
 * the player's components. Expected numbers follow from a tick of 0.05 s, a walk of 5 m/s, gravity
 * of 20 m/s² and a standing centre at about 0.91 m. The last two tests call the water surface and
 * modifier queries directly, without running a tick.
 */
#include "morva/morva-world/characters/move.h"

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-blocks/blocks/part/part_block.h"
#include "morva/morva-world/characters/move_effects_read.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/tests/character_world.h"
#include "morva/morva-world/tick/tick.h"

namespace morva::world {
namespace {

using testing::CharacterWorld;
using testing::E;
using testing::F;
using testing::forward;
using testing::I;
using testing::L;

// Works on its own copy of the input, so a caller can add a jump to an input without changing it.
ControlInput jump_press(ControlInput in = {}) {
    in.jump = 1;
    return in;
}

// Bit i of the mask stands for the i-th action name given to join: after {"sprint", "crouch"}, 1
// holds sprint and 2 holds crouch. The stick is forward unless another input is passed, so tests
// of a standing player must pass ControlInput{}.
ControlInput holding(std::uint32_t mask, ControlInput in = forward()) {
    in.held_actions = mask;
    return in;
}

TEST(CharacterMotion, WalksAtWalkSpeedAlongTheView) {
    struct Case {
        float yaw;
        Vec3 direction;
    };
    // Yaw 0 looks along -z, and a positive quarter turn looks along -x. Checking both axes catches
    // a sign error in the yaw that a single direction could miss.
    for (Case c : {Case{0, {0, 0, -1}}, Case{std::numbers::pi_v<float> / 2, {-1, 0, 0}}}) {
        CharacterWorld w;
        ScriptId p = w.join();
        ControlInput in = forward();
        in.yaw = c.yaw;
        w.ticks(p, in, 20);  // 1 s at 20 ticks per second
        const Transform* t = w.get<Transform>(p);
        EXPECT_NEAR(t->position.x, 5.0f * c.direction.x, 0.05f) << c.yaw;
        EXPECT_NEAR(t->position.z, 5.0f * c.direction.z, 0.05f) << c.yaw;
        // The centre rests at 0.91 m, and the tolerance of 0.011 leaves room for a contact gap of
        // about 0.01 m either way.
        EXPECT_NEAR(t->position.y, 0.91f, 0.011f) << c.yaw;
        EXPECT_TRUE(w.get<PlayerBody>(p)->grounded);
        EXPECT_EQ(w.get<Motion>(p)->state, MoveState::Walk);
        EXPECT_NEAR(rotation::rotation_yaw(t->rotation), c.yaw, 1e-5);
    }
}

TEST(CharacterMotion, JumpLeavesTheGroundAtTheJumpSpeedAndLands) {
    CharacterWorld w;
    w.set_controller(2, L({E(0)}));  // any move, so that state changes are announced
    ScriptId p = w.join();
    // Two idle ticks let the player settle on the floor, so that the press below is a ground jump.
    w.ticks(p, {}, 2);
    w.tick({{p, jump_press()}});
    // The take-off speed is √(2 · 20 · 1.2) = 6.928203 for a 1.2 m jump. One tick of gravity, 20 ·
    // 0.05 = 1, is already taken off when the tick ends.
    EXPECT_NEAR(w.get<PlayerBody>(p)->vertical_speed, 6.928203f - 20.0f * 0.05f, 1e-4);
    EXPECT_EQ(w.get<Motion>(p)->state, MoveState::Air);
    float peak = 0.0f;
    // The whole flight lasts about 2 · 6.93 / 20 = 0.69 s, or 14 ticks, so 30 ticks cover both
    // peak and landing. The height is only sampled once a tick, hence the wide tolerance on the
    // peak.
    for (int i = 0; i < 30; ++i) {
        w.tick({{p, ControlInput{}}});
        peak = std::max(peak, w.get<Transform>(p)->position.y);
    }
    EXPECT_NEAR(peak - 0.91f, 1.2f, 0.12f);
    EXPECT_TRUE(w.get<PlayerBody>(p)->grounded);
    EXPECT_EQ(w.get<Motion>(p)->state, MoveState::Walk);
    auto names = testing::event_names(w.world);
    // One change from Walk to Air at take-off and one back to Walk on landing; settling after the
    // join must not add a third.
    EXPECT_EQ(std::count(names.begin(), names.end(), "player_controller MoveChanged"), 2);
}

TEST(CharacterMotion, AirJumpsThenTheGlider) {
    CharacterWorld w;
    w.set_controller(2, L({E(3), E(7)}));  // double_jump, glide
    // Grants two air jumps on top of the ground jump, so the third press in the air has no jump
    // left and goes to the glider.
    w.set_controller(7, I(2));
    ScriptId p = w.join();
    w.ticks(p, {}, 2);
    w.tick({{p, jump_press()}});
    std::vector<float> speeds;
    for (int press = 0; press < 3; ++press) {
        // Idle ticks release the button between presses. They also cost 3 m/s of upward speed,
        // which lets the checks below tell a reset from an addition.
        w.ticks(p, {}, 3);
        w.tick({{p, jump_press()}});
        speeds.push_back(w.get<PlayerBody>(p)->vertical_speed);
    }
    // An air jump replaces the vertical speed instead of adding to it: 5.93 falls to about 2.93 in
    // three idle ticks, then the press sets 6.93 and gravity takes 1, giving 5.93 again.
    EXPECT_NEAR(speeds[0], 6.928203f - 1.0f, 1e-4);
    EXPECT_NEAR(speeds[1], 6.928203f - 1.0f, 1e-4);
    EXPECT_TRUE(w.get<Mover>(p)->gliding) << "the third press opens the glider";
    EXPECT_EQ(w.get<Motion>(p)->jumps, 0);
    w.ticks(p, {}, 20);
    // Without the glider, one second of gravity would take 20 m/s off the vertical speed, so the
    // bound of -2 shows that the fall is capped.
    EXPECT_GE(w.get<PlayerBody>(p)->vertical_speed, -2.0f) << "gliding falls at glide_fall";
}

TEST(CharacterMotion, SprintSpendsStaminaAndRestartsAtHalfASecond) {
    CharacterWorld w;
    w.set_controller(2, L({E(0)}));
    w.set_controller(4, F(2));  // 2 s of stamina
    ScriptId p = w.join(0, 0, {"sprint"});
    std::vector<MoveState> states;
    for (int i = 0; i < 80; ++i) {
        w.tick({{p, holding(1)}});
        states.push_back(w.get<Motion>(p)->state);
    }
    EXPECT_EQ(states[0], MoveState::Sprint);
    // Two seconds of stamina last 40 ticks, so index 38 must still sprint and index 41 must not.
    // The ticks between are left open because rounding may shift the end by one.
    EXPECT_EQ(states[38], MoveState::Sprint);
    EXPECT_EQ(states[41], MoveState::Walk) << "out of stamina after 2 s";
    // Walking refills 0.5 s per second: sprint comes back once 0.5 s is there again.
    auto first_sprint_again = std::find(states.begin() + 41, states.end(), MoveState::Sprint);
    ASSERT_NE(first_sprint_again, states.end());
    // Refilling 0.5 s at 0.5 s per second takes 1 s, which is 20 ticks counted from index 40. The
    // sprint action stays held throughout, so the restart needs no new press.
    EXPECT_NEAR(std::distance(states.begin() + 40, first_sprint_again), 20, 1);
}

// The centre drops by 0.25 m while the feet stay put, so the body becomes 0.5 m shorter. Standing
// up has to raise the centre by the same amount.
TEST(CharacterMotion, CrouchKeepsTheFeetAndWaitsForHeadroom) {
    CharacterWorld w;
    w.set_controller(2, L({E(1)}));
    ScriptId p = w.join(0, 0, {"crouch"});
    w.ticks(p, {}, 2);
    w.tick({{p, holding(1, ControlInput{})}});
    EXPECT_TRUE(w.get<Mover>(p)->crouched);
    EXPECT_NEAR(w.get<PlayerBody>(p)->position.y, 0.66f, 0.011f) << "lowered by 0.25 on its feet";
    // A second crouched tick shows that the lowering is applied once, on the change, and not again
    // on each tick.
    w.tick({{p, holding(1, ControlInput{})}});
    EXPECT_NEAR(w.get<PlayerBody>(p)->position.y, 0.66f, 0.011f) << "and stays there";
    EXPECT_TRUE(w.get<PlayerBody>(p)->grounded);
    EXPECT_EQ(w.get<Motion>(p)->state, MoveState::Crouch);
    // A ceiling 1.3 m above the floor: releasing crouch keeps the player crouched.
    w.part({0, 1.3f + 0.5f, 0}, {4, 1, 4});
    w.ticks(p, {}, 3);
    EXPECT_TRUE(w.get<Mover>(p)->crouched);
    // The ceiling is the sole part in this world, so the first entry of bodies is its body. With
    // it gone the player stands up without any new input.
    w.world.physics->remove_body(w.bodies.begin()->second);
    w.ticks(p, {}, 2);
    EXPECT_FALSE(w.get<Mover>(p)->crouched);
    EXPECT_NEAR(w.get<PlayerBody>(p)->position.y, 0.91f, 0.011f);
}

TEST(CharacterMotion, SlideStartsFromASprintAndEndsWhenCrouchIsReleased) {
    CharacterWorld w;
    w.set_controller(2, L({E(0), E(1), E(2)}));
    ScriptId p = w.join(0, 0, {"sprint", "crouch"});
    // The slide needs a running sprint, so this phase must reach the Sprint state before the
    // action is switched to crouch.
    w.ticks(p, holding(1), 3);
    ASSERT_EQ(w.get<Motion>(p)->state, MoveState::Sprint);
    w.tick({{p, holding(2)}});
    EXPECT_EQ(w.get<Motion>(p)->state, MoveState::Slide);
    // A slide starts with 0.8 s, and the tick that starts it already uses up 0.05 s.
    EXPECT_NEAR(w.get<Mover>(p)->slide_left, 0.8f - 0.05f, 1e-5);
    // The stick stays forward and both actions are released. The slide must end at once and clear
    // its remaining time, although 0.75 s were left.
    w.tick({{p, holding(0)}});
    EXPECT_NE(w.get<Motion>(p)->state, MoveState::Slide);
    EXPECT_EQ(w.get<Mover>(p)->slide_left, 0.0f);
}

TEST(CharacterMotion, DisguisedPlayersNeverCrouchAndMoveAsTheirShape) {
    CharacterWorld w;
    w.set_controller(2, L({E(1), E(2)}));
    ScriptId p = w.join(0, 0, {"crouch"});
    w.put(p, Disguised{1});  // a ball of radius 0.5
    // The physics body is given the same ball that character_shape reports, so that the moves and
    // the collisions work with one shape.
    w.world.physics->set_body_shape(w.get<PlayerBody>(p)->body, physics::BallShape{0.5f});
    EXPECT_TRUE(std::holds_alternative<physics::BallShape>(character_shape(w.world, p)));
    w.ticks(p, holding(1, ControlInput{}), 20);
    EXPECT_FALSE(w.get<Mover>(p)->crouched);
    EXPECT_NE(w.get<Motion>(p)->state, MoveState::Crouch);
    // A ball of radius 0.5 plus the contact gap of 0.01 puts the centre at 0.51. The crouch action
    // was held for all 20 ticks and changed nothing.
    EXPECT_NEAR(w.get<Transform>(p)->position.y, 0.51f, 0.011f) << "the ball rests on the floor";
}

// Each part shape a disguise can take gives its body; the shapes are the part block's, in its
// order, and an index past them is a box.
TEST(CharacterMotion, DisguiseBodiesFollowThePartShapes) {
    const auto part = morva::blocks::declare_part_block();
    // Reads the first field of the first component, which has to be the shape enum. Reordering the
    // part block's declaration would break this lookup, and the assertion below stops the test
    // before a null is used.
    const auto* shapes = part.components.at(0).fields.at(0).type.as_enum();
    ASSERT_NE(shapes, nullptr);
    EXPECT_EQ(shapes->variants.size(), static_cast<std::size_t>(PartShape::count));
    enum class Body { box, ball, cylinder, barrel, chair };
    struct Case {
        PartShape shape;
        const char* variant;
        Body body;
    };
    const Case cases[] = {
        {PartShape::box, "box", Body::box},
        {PartShape::sphere, "sphere", Body::ball},
        {PartShape::cylinder, "cylinder", Body::cylinder},
        {PartShape::crate, "builtin:crate", Body::box},
        {PartShape::barrel, "builtin:barrel", Body::barrel},
        {PartShape::chair, "builtin:chair", Body::chair},
        {PartShape::wedge, "wedge", Body::box},
        {PartShape::cone, "cone", Body::cylinder},
        {PartShape::torus, "torus", Body::cylinder},
        {PartShape::count, "", Body::box},
    };
    CharacterWorld w;
    const ScriptId p = w.join();
    for (const Case& c : cases) {
        const auto index = static_cast<std::uint16_t>(c.shape);
        // PartShape::count is one past the last variant, so it has no name to compare. It is still
        // sent through character_shape below to check the fallback to a box.
        if (index < shapes->variants.size()) {
            EXPECT_EQ(shapes->variants[index], c.variant);
        }
        w.put(p, Disguised{index});
        const physics::ShapeDesc got = character_shape(w.world, p);
        const auto* box = std::get_if<physics::BoxShape>(&got);
        Body body = Body::box;
        if (std::holds_alternative<physics::BallShape>(got)) body = Body::ball;
        if (std::holds_alternative<physics::CylinderShape>(got)) body = Body::cylinder;
        // Barrel and chair are boxes too, so they are told apart by their half width, 0.35 or 0.3.
        // The comparison is exact: changing either size in the shape table means changing it here
        // as well.
        if (box && box->half_extents.x == 0.35f) body = Body::barrel;
        if (box && box->half_extents.x == 0.3f) body = Body::chair;
        EXPECT_EQ(body, c.body) << c.variant;
    }
}

TEST(CharacterMotion, WalkingOffALedgeGivesOneStepOfGraceThenFalls) {
    CharacterWorld w;
    w.part({0, 1, 0}, {4, 2, 4});
    ScriptId p = w.join();
    // The block's top is at y = 2, so a standing centre belongs at 2.91. Starting at z = 1.5
    // leaves half a metre to the edge.
    teleport_player(w.world, p, {0, 2.91f, 1.5f});
    w.ticks(p, {}, 2);
    ASSERT_TRUE(w.get<PlayerBody>(p)->grounded);
    ControlInput off = forward();
    off.yaw = std::numbers::pi_v<float>;  // walk along +z, off the block's edge at z = 2
    // Ten ticks cover 2.5 m at walk speed, well beyond the edge at 0.5 m, and leave time to drop
    // from 2.91 to below 2.5.
    w.ticks(p, off, 10);
    EXPECT_LT(w.get<Transform>(p)->position.y, 2.5f) << "it fell instead of hovering";
    w.ticks(p, {}, 20);
    EXPECT_NEAR(w.get<Transform>(p)->position.y, 0.91f, 0.011f);
}

TEST(CharacterMotion, FrozenPlayersNeitherWalkNorSlideButFall) {
    CharacterWorld w;
    ScriptId p = w.join();
    // Copies the component, changes one flag and puts it back, so the player's other fields keep
    // their values.
    Player frozen = *w.get<Player>(p);
    frozen.frozen = true;
    w.put(p, frozen);
    teleport_player(w.world, p, {0, 3, 0});
    w.ticks(p, forward(), 20);
    const Transform* t = w.get<Transform>(p);
    // The comparison is exact: a frozen player must not drift at all, while the fall of about 2 m
    // still completes within the second.
    EXPECT_EQ(t->position.z, 0.0f);
    EXPECT_NEAR(t->position.y, 0.91f, 0.011f);
}

TEST(CharacterMotion, ModifiersMergeByProductMinimumAndSum) {
    CharacterWorld w;
    ScriptId p = w.join();
    ScriptId a = w.spawn_bare(), b = w.spawn_bare();
    MoveModifier fast;
    fast.target = p;
    fast.speed = 2.0f;
    fast.friction = 0.2f;
    fast.flow = {1, 0, 0};
    // Starts as a copy of the first modifier, so it has the same target and both act on the player
    // together.
    MoveModifier slow = fast;
    slow.speed = 0.5f;
    slow.friction = 0.05f;
    slow.flow = {2, 0, 0};
    w.put(a, fast);
    w.put(b, slow);
    w.ticks(p, {}, 2);  // grounded first: ice acts on the ground only
    w.ticks(p, forward(), 20);
    const Transform* t = w.get<Transform>(p);
    // Speed 2 × 0.5 = 1; friction 0.05 makes the walk build up slowly; the flows add to 3 m/s.
    EXPECT_NEAR(t->position.x, 3.3f, 0.01f);
    // A walk at full speed from the first tick would reach z = -5. Stopping short of -4 shows the
    // low friction, and passing -0.5 shows that the player does move.
    EXPECT_GT(t->position.z, -4.0f);
    EXPECT_LT(t->position.z, -0.5f);
    EXPECT_TRUE(w.get<Mover>(p)->walk_velocity_held);
}

// A player walking into a wall climbs it when the wall is a ladder: a climbing modifier on it,
// or a climbable part while the climb move is on. Any other wall stops the player, also when a
// ladder stands elsewhere.
TEST(CharacterMotion, LaddersAreClimbedWhenWalkedInto) {
    enum class Wall { plain, plain_with_ladder_elsewhere, modifier, climbable, climbable_no_move };
    struct Case {
        const char* what;
        Wall wall;
        bool climbs;
    };
    const Case cases[] = {
        {"plain wall", Wall::plain, false},
        {"plain wall, ladder elsewhere", Wall::plain_with_ladder_elsewhere, false},
        {"climbing modifier", Wall::modifier, true},
        {"climbable part with the move", Wall::climbable, true},
        {"climbable part without the move", Wall::climbable_no_move, false},
    };
    for (const Case& c : cases) {
        CharacterWorld w;
        ScriptId p = w.join();
        // The wall is 4 m high and 0.2 m thick around z = -1, so its front face lies at z = -0.9,
        // the limit that the last check uses.
        ScriptId wall = w.part({0, 2, -1}, {2, 4, 0.2f});
        MoveModifier ladder;
        ladder.climb = true;
        if (c.wall == Wall::modifier) w.put(wall, ladder);
        if (c.wall == Wall::plain_with_ladder_elsewhere) {
            // This ladder stands 10 m to the side. It is in the world but out of reach, so it must
            // not make the plain wall climbable.
            w.put(w.part({10, 2, -1}, {2, 4, 0.2f}), ladder);
        }
        if (c.wall == Wall::climbable || c.wall == Wall::climbable_no_move) {
            w.put(wall, Climbable{});
        }
        if (c.wall == Wall::climbable) {
            Motion motion = *w.get<Motion>(p);
            // Motion.moves is a bit set indexed by MoveKind. The bit is set on the joined player
            // and the other bits are kept.
            motion.moves |= 1u << static_cast<unsigned>(MoveKind::climb);
            w.put(p, motion);
        }
        w.ticks(p, {}, 2);
        w.ticks(p, forward(), 20);
        const Transform* t = w.get<Transform>(p);
        if (c.climbs) {
            EXPECT_GT(t->position.y, 2.0f) << c.what;
            EXPECT_EQ(w.get<Motion>(p)->state, MoveState::Climb) << c.what;
        } else {
            EXPECT_NEAR(t->position.y, 0.91f, 0.011f) << c.what;
            EXPECT_NE(w.get<Motion>(p)->state, MoveState::Climb) << c.what;
        }
        EXPECT_GT(t->position.z, -0.9f) << c.what << ": stays in front of the wall";
    }
}

TEST(CharacterMotion, LaunchPadsBouncersAndTeleporters) {
    struct Case {
        const char* name;
        const char* event;
    };
    for (Case c :
         {Case{"launch", "player_controller Launched"}, Case{"bounce", "player_controller Bounced"},
          Case{"teleport", "player_controller Teleported"}}) {
        CharacterWorld w;
        // The pad is 0.1 m high, so a player rests on it with the centre at about 1.01.
        ScriptId pad = w.part({0, 0.05f, 0}, {4, 0.1f, 4});
        ScriptId dest = w.part({20, 0.5f, 0}, {2, 1, 2});
        std::string_view name = c.name;
        if (name == "launch") {
            w.put(pad, LaunchPad{{0, 14, -6}});
        } else {
            MoveModifier m;
            if (name == "bounce") m.bounce = 0.8f;
            if (name == "teleport") m.to = dest;
            w.put(pad, m);
        }
        ScriptId p = w.join();
        // The bounce needs speed: a fall of about 2.5 m takes 0.5 s and reaches roughly 10 m/s.
        // The other pads only need contact, so the player starts just above them.
        teleport_player(w.world, p, {0, name == "bounce" ? 3.5f : 1.1f, 0});
        // Drops events raised during the setup, so the count below covers the pad alone.
        w.world.events.clear();
        float best_up = 0.0f;
        // Twelve ticks are enough for the ten or so of the bounce's fall, and too few for a second
        // landing, so exactly one event is expected.
        for (int i = 0; i < 12; ++i) {
            w.tick({{p, ControlInput{}}});
            best_up = std::max(best_up, w.get<PlayerBody>(p)->vertical_speed);
        }
        auto names = testing::event_names(w.world);
        EXPECT_EQ(std::count(names.begin(), names.end(), c.event), 1) << c.name;
        if (name == "launch") {
            // The pad sets the full 14 m/s, with no gravity taken off in the launching tick,
            // unlike a jump.
            EXPECT_NEAR(best_up, 14.0f, 1e-4);
        }
        if (name == "bounce") {
            EXPECT_GT(best_up, 5.0f);
        }
        if (name == "teleport") {
            EXPECT_NEAR(w.get<Transform>(p)->position.x, 20.0f, 1e-4);
            EXPECT_EQ(w.get<Placements>(p)->count, 3u);  // two teleports before, and this one
        }
    }
}

TEST(CharacterMotion, AStandingRiderIsCarriedByItsPlatform) {
    CharacterWorld w;
    ScriptId platform = w.part({0, 4.5f, 0}, {6, 1, 6}, true);
    BodyHandle body = w.bodies[platform];
    ScriptId p = w.join();
    teleport_player(w.world, p, {0, 5.91f, 0});
    w.ticks(p, {}, 2);
    // The rider is carried by the body it stands on, so the ground handle must be the platform's
    // before the platform moves.
    ASSERT_EQ(w.get<PlayerBody>(p)->ground, body);
    for (int i = 1; i <= 3; ++i) {
        // Records the pose before the step, and the next line sets the pose after it. The rider
        // follows the difference, 1 m per tick, so both must be updated before the tick.
        w.world.kinematic_poses[body] = Pose{{float(i - 1), 4.5f, 0}, Quat{}};
        w.world.physics->set_body_pose(body, {float(i), 4.5f, 0}, Quat{});
        w.tick({{p, ControlInput{}}});
        EXPECT_NEAR(w.get<Transform>(p)->position.x, float(i), 1e-3) << i;
    }
    EXPECT_TRUE(w.get<Mover>(p)->on_kinematic);
}

TEST(CharacterMotion, EffectTeleportIsSpentInOneMove) {
    CharacterWorld w;
    ScriptId p = w.join();
    MoveEffect jump_to;
    jump_to.id = 1;
    jump_to.to = Vec3{5, 0.91f, 5};
    // The speed gives the effect something to do besides the teleport, so the effect stays in the
    // list after its destination is used up.
    jump_to.speed = 0.5f;
    w.put(p, MoveEffects{{jump_to}});
    w.tick({{p, ControlInput{}}});
    // The match is exact: the move that teleports adds no walking, falling or contact correction
    // to the destination.
    EXPECT_EQ(w.get<Transform>(p)->position, (Vec3{5, 0.91f, 5}));
    EXPECT_TRUE(w.get<Mover>(p)->teleported);
    ASSERT_TRUE(w.get<MoveEffects>(p));
    EXPECT_FALSE(w.get<MoveEffects>(p)->effects[0].to) << "the teleport was used";
    w.tick({{p, ControlInput{}}});
    // The flag describes the latest move only, so an ordinary tick clears it again.
    EXPECT_FALSE(w.get<Mover>(p)->teleported);
}

TEST(CharacterMotion, PushesRecordTheirMoveTickAndLiftOffTheGround) {
    CharacterWorld w;
    ScriptId p = w.join();
    w.ticks(p, {}, 2);
    push_player(w.world, p, {3, 0, 0});
    // Both pushes come before the next move, so they are added up in one record: {3, 0, 0} + {0,
    // 5, 0} = {3, 5, 0}.
    push_player(w.world, p, {0, 5, 0});
    const Pushes* pushes = w.get<Pushes>(p);
    ASSERT_TRUE(pushes);
    ASSERT_EQ(pushes->pushes.size(), 1u) << "one record per move tick";
    EXPECT_EQ(pushes->pushes[0].velocity, (Vec3{3, 5, 0}));
    // The upward push takes effect at once, before any tick: the player leaves the ground and gets
    // its 5 m/s.
    EXPECT_FALSE(w.get<PlayerBody>(p)->grounded);
    EXPECT_EQ(w.get<PlayerBody>(p)->vertical_speed, 5.0f);
    w.tick({{p, ControlInput{}}});
    EXPECT_GT(w.get<Transform>(p)->position.x, 0.1f);
    EXPECT_GT(w.get<Transform>(p)->position.y, 0.95f);
}

TEST(CharacterMotion, TwoPlayersMeetingInOneTickStayApart) {
    CharacterWorld w;
    ScriptId a = w.join(0, 0), b = w.join(0, -1.5f);
    ControlInput towards_b = forward(), towards_a = forward();
    towards_a.yaw = std::numbers::pi_v<float>;
    for (int i = 0; i < 10; ++i) w.tick({{a, towards_b}, {b, towards_a}});
    // The difference is signed on purpose. The players start 1.5 m apart and would each walk 2.5
    // m, so passing through one another would give about -3.5, where a plain distance would look
    // fine.
    float gap = w.get<Transform>(a)->position.z - w.get<Transform>(b)->position.z;
    EXPECT_GE(gap, 0.79f);
}

TEST(CharacterMotion, NonFiniteInputsMoveNothing) {
    CharacterWorld w;
    ScriptId p = w.join();
    ControlInput bad;
    // NaN and infinity are both used because they behave differently: comparisons with NaN are
    // false, while infinity passes a test for NaN.
    bad.stick = {std::nanf(""), INFINITY};
    bad.yaw = std::nanf("");
    w.ticks(p, bad, 5);
    const Transform* t = w.get<Transform>(p);
    EXPECT_EQ(t->position.x, 0.0f);
    EXPECT_EQ(t->position.z, 0.0f);
    // The yaw feeds the rotation, so a NaN let through would show here even if the position stayed
    // at zero.
    EXPECT_TRUE(std::isfinite(t->rotation.w));
}

TEST(CharacterMotion, SettingsBeyondTheFloatRangeMoveAtTheirDefaults) {
    // Settings no check has seen: each number out of the 32-bit range or not finite reads as
    // the declared default (5 m/s, a 1.2 m jump), never as an undefined narrowing.
    for (double wild : {1e300, -1e300, double(std::nanf("")), double(INFINITY)}) {
        CharacterWorld w;
        w.set_controller(blocks::controller_setting::walk_speed, F(wild));
        w.set_controller(blocks::controller_setting::jump_height, F(wild));
        ScriptId p = w.join();
        w.ticks(p, forward(), 20);
        const Transform* t = w.get<Transform>(p);
        EXPECT_NEAR(t->position.z, -5.0f, 0.05f) << wild;
        w.ticks(p, jump_press(), 1);
        float top = 0.0f;
        // With the pressing tick this covers 21 ticks, more than the 14 or so that a 1.2 m jump
        // lasts, so the peak is included.
        for (int i = 0; i < 20; ++i) {
            w.ticks(p, ControlInput{}, 1);
            top = std::max(top, w.get<Transform>(p)->position.y);
        }
        EXPECT_NEAR(top, 0.91f + 1.2f, 0.1f) << wild;
        EXPECT_TRUE(std::isfinite(w.get<Motion>(p)->velocity.y)) << wild;
    }
}

TEST(CharacterMotion, TheWorldStepMovesEachPlayerWithItsQueuedInput) {
    CharacterWorld w;
    ScriptId a = w.join(0, 0), b = w.join(5, 0);
    for (int i = 0; i < 10; ++i) {
        // Inputs are queued under the player's key from player_entry, not under its ScriptId, and
        // one is queued before each step.
        set_player_input(w.world, player_entry(w.world, a)->first, forward());
        step_world(w.world);
    }
    EXPECT_LT(w.get<Transform>(a)->position.z, -1.5f);
    // The second player gets no input and must not pick up the first one's. It is still simulated,
    // as its grounded state shows.
    EXPECT_EQ(w.get<Transform>(b)->position.z, 0.0f);
    EXPECT_TRUE(w.get<PlayerBody>(b)->grounded);
}

TEST(MoveQueries, VolumeTopOfABox) {
    CharacterWorld w;
    ScriptId box = w.part({0, 1, 0}, {4, 2, 4});
    // The box is 4 wide, 2 high and 4 deep, centred at y = 1. The copied Part serves every case,
    // while the loop replaces the Transform in the world.
    Part part = *w.get<Part>(box);
    struct Case {
        Quat rotation;
        Vec3 point;
        bool found;
        float surface;
    };
    // The box's own top face now points down, yet the expected surface is still 2: the query must
    // find the highest side in the world, not the local top.
    const Quat upside_down{1, 0, 0, 0};
    // The 4 m side stands upright, so the surface is at 1 + 4 / 2 = 3 instead of 1 + 2 / 2 = 2.
    const Quat quarter = rotation::rotation_from_euler(0, 0, std::numbers::pi_v<float> / 2);
    const Case cases[] = {
        {Quat{}, {1, 0.5f, 1}, true, 2.0f},
        {Quat{}, {1, 2.01f, 1}, false, 0.0f},
        {Quat{}, {2, 2, 2}, true, 2.0f},  // the boundary is inside
        {upside_down, {1, 0.5f, 1}, true, 2.0f},
        // A quarter turn about z: the long x axis points up.
        {quarter, {0, 1, 0}, true, 3.0f},
    };
    for (const Case& c : cases) {
        w.put(box, Transform{{0, 1, 0}, c.rotation});
        WaterInfo info = volume_top_at(w.world, box, part, c.point);
        EXPECT_EQ(info.found, c.found) << c.point.y;
        if (c.found) {
            EXPECT_NEAR(info.surface, c.surface, 1e-4) << c.point.y;
        }
    }
}

TEST(MoveQueries, CyclesTargetsAndTouches) {
    CharacterWorld w;
    // Turns tick numbers into seconds for the cycle: at 30 ticks per second, tick 90 is exactly 3
    // s, where half of the 6 s period ends.
    w.world.tick_hz = 30;
    ScriptId p = w.join();
    ScriptId other = w.join(10, 10);
    ScriptId fan = w.spawn_bare();
    MoveModifier cycle;
    cycle.target = p;
    cycle.every = 6;
    cycle.duty = 0.5f;
    w.put(fan, cycle);
    // The pad's top is level with the floor at y = 0, so the player standing at the origin touches
    // it. It has no target and acts through that touch alone.
    ScriptId pad = w.part({0, -0.3f, 0}, {2, 0.6f, 2});
    MoveModifier solid;
    w.put(pad, solid);
    ScriptId off = w.part({0, -0.3f, 0}, {2, 0.6f, 2});
    w.put(off, solid);
    // This pad has the same place, size and modifier as the first one, so Disabled is the only
    // reason for it to be left out.
    w.put(off, Disabled{});
    struct Case {
        ScriptId player;
        std::uint32_t tick;
        std::vector<ScriptId> acting;
    };
    const Case cases[] = {
        {p, 89, {fan, pad}},  // 2.9667 s: in the on half of the cycle
        {p, 90, {pad}},       // 3 s: off
        {other, 0, {}},       // the fan targets p only; the pad is not touched
    };
    for (const Case& c : cases) {
        const PlayerBody* body = w.get<PlayerBody>(c.player);
        // The query does not look for contacts itself: the caller collects them with the body's
        // current shape and position and passes them in.
        auto touched =
            touching_ids(w.world, body->body, character_shape(w.world, c.player), body->position);
        std::vector<ScriptId> acting;
        for (const ModifierRecord& r : modifiers_for_player(
                 w.world, move_modifiers(w.world), c.player, body->position, c.tick, touched)) {
            acting.push_back(r.source);
        }
        // Comparing whole vectors also fixes the order of the records: the fan comes before the
        // pad.
        EXPECT_EQ(acting, c.acting) << c.player << " at " << c.tick;
    }
}

}  // namespace
}  // namespace morva::world
