// The balls block over ticks of the real world step: bumper `Hit`s counted once per contact,
// trigger boxes entered, left and passed through, a ball destroyed inside a trigger, flipper
// angles from `flip` and from held actions, prop masses, the calls and their refusals, and a
// resting ball that writes nothing.

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-blocks/blocks/balls/balls_records.h"
#include "morva/morva-blocks/blocks/balls/live/ball_prediction.h"
#include "morva/morva-blocks/blocks/balls/live/ball_records.h"
#include "morva/morva-blocks/blocks/balls/live/roll.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/scene/body_lookups.h"

namespace morva::blocks {
namespace {

using testing::call;
using testing::MechanismWorld;

// The reference reader that the settings table is compared with. Gravity is 20 when the first
// setting is missing or is no float; any other number passes through without a range check.
BallsSettings former_balls_settings(std::span<const Value> settings) {
    const Value* g = item_at(settings, 0);
    return {g && g->as_float() ? static_cast<float>(*g->as_float()) : 20.0f};
}

// The table holds gravity to its declared range (and a NaN to the default), where the former
// reader took any number.
TEST(BallsSettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRange) {
    testing::expect_readers_agree(balls_settings_table(), former_balls_settings, {"gravity"});
}

// `flip_left` is the only action declared, so it is the lowest bit of `held_actions` and the tests
// press it with the value 1. Some tests append further sections to this text.
const std::string k_balls = "[blocks.balls]\nversion = \"1\"\n[[actions]]\nid = \"flip_left\"\n";

// A call that succeeds by mistake yields the text "no error", so the comparison fails with a
// readable message instead of asking a success for its error.
std::string error_of(const BlockCallResult& r) { return r ? "no error" : r.error(); }

// Values go by place, so their order has to match the fields of the Ball component. The first is
// the bounce of 0.6 that the bumper test counts on.
ValueList ball_values(Vec3 velocity = {}) {
    return {Value::number(0.6),    Value::number(0.4),   Value::number(0.01),
            Value::vec3(velocity), Value::vec3(0, 0, 0), Value::number(1)};
}

struct BallTable {
    explicit BallTable(const std::string& sections = k_balls) : w(sections) { w.ground(); }
    // The part is 0.2 on each side, which is why tests put balls on the ground at y = 0.1. It
    // starts as a dynamic body (2), and `roll` makes it kinematic on its first tick.
    ScriptId ball(Vec3 at, Vec3 velocity = {}) {
        const ScriptId id = w.part(at, {0.2f, 0.2f, 0.2f}, 2);
        w.put(id, "Ball", ball_values(velocity));
        return id;
    }
    Vec3 velocity(ScriptId ball) {
        return read_record<BallComponent>(w.get(ball, "Ball")).velocity;
    }
    std::int64_t inside(ScriptId trigger) {
        return read_record<BallTriggerRecord>(w.get(trigger, "BallTrigger")).balls;
    }
    std::vector<std::string> events() { return w.take_events("balls"); }
    MechanismWorld w;
};

// The ball arrives at about 2.86 m/s. Bounce alone would send it back at 0.6 * 2.86, about 1.7, so
// a velocity beyond -3.5 also needs the bumper's kick of 4. Twenty ticks are one second, long
// enough for a lasting contact to show up as extra hits.
TEST(Balls, ABumperContactRaisesOneHitUntilTheBallIsPlacedAgain) {
    BallTable t;
    const ScriptId bumper = t.w.part({1, 0.25f, 0}, {0.2f, 0.5f, 2});
    t.w.put(bumper, "Bumper", {Value::number(4)});
    const ScriptId ball = t.ball({0, 0.1f, 0}, {4, 0, 0});
    t.w.step(20);
    const auto hits = t.w.payloads("balls", "Hit");
    ASSERT_EQ(hits.size(), 1u);
    const BallHit hit = read_record<BallHit>(hits[0]);
    EXPECT_EQ(hit.ball, ball);
    EXPECT_EQ(hit.part, bumper);
    // Rolling by then at 5/7 of its slide.
    EXPECT_NEAR(hit.speed, 4 * 5.0 / 7, 0.2);
    // Bounced back by its bounce (0.6) and the kick of 4 m/s.
    EXPECT_LT(t.velocity(ball).x, -3.5f);
    // Clears the events of the first run, so that the last count covers the second run alone.
    t.events();
    ASSERT_EQ(call(t.w.world, "balls", "place", {Value::entity(ball), Value::vec3(0, 0.1f, 0)}),
              BlockCallResult(std::nullopt));
    ASSERT_EQ(call(t.w.world, "balls", "push", {Value::entity(ball), Value::vec3(2, 0, 0)}),
              BlockCallResult(std::nullopt));
    ASSERT_EQ(call(t.w.world, "balls", "push", {Value::entity(ball), Value::vec3(2, 0, 0)}),
              BlockCallResult(std::nullopt));
    // Exactly 4 holds only if `place` cleared the rebound velocity and the two pushes of 2 added
    // up.
    EXPECT_EQ(t.velocity(ball), (Vec3{4, 0, 0}));
    t.w.step(20);
    EXPECT_EQ(t.w.payloads("balls", "Hit").size(), 1u);
}

// The thin box spans x from 0.99 to 1.01, so the fast ball starts its first tick before it and
// ends it beyond, at no time resting inside. The slow ball starts 0.2 m short of the pocket's face
// at x = -0.7 and covers at most 0.1 m a tick, so its `Enter` comes last.
TEST(Balls, TriggersCountBallsInAndOutAndSeePassesWithinATick) {
    BallTable t;
    const ScriptId thin = t.w.part({1, 0.5f, 0}, {0.02f, 1, 1});
    t.w.put(thin, "BallTrigger", {Value::integer(0)});
    const ScriptId pocket = t.w.part({-1, 0.5f, 0}, {0.6f, 1, 1});
    t.w.put(pocket, "BallTrigger", {Value::integer(0)});
    // 30 m/s: 1.5 m a tick, through the thin box within one tick.
    const ScriptId fast = t.ball({0, 0.1f, 0.2f}, {30, 0, 0});
    const ScriptId slow = t.ball({-0.5f, 0.1f, -0.2f}, {-2, 0, 0});
    t.w.step(4);
    EXPECT_EQ(t.events(), (std::vector<std::string>{"balls.Enter", "balls.Leave", "balls.Enter"}));
    EXPECT_EQ(t.inside(thin), 0);
    EXPECT_EQ(t.inside(pocket), 1);
    (void)fast;
    // Destroyed inside the pocket: it leaves it.
    ASSERT_TRUE(world::apply_world_op(t.w.world, world::op::Destroy{slow}));
    t.w.step();
    // The earlier events were taken above, so the one `Leave` here comes from the destroyed ball
    // and not from the fast one.
    const auto left = t.w.payloads("balls", "Leave");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(read_record<BallAtTrigger>(left[0]), (BallAtTrigger{slow, pocket}));
    EXPECT_EQ(t.inside(pocket), 0);
    EXPECT_TRUE(balls_state(t.w.world).inside.empty());
}

// The 50 is the full swing in degrees, where the angles in these tests stop. The owner comes last,
// at place 7, which `owned_flipper` overwrites.
ValueList flipper_values(double speed, bool raised, const std::string& action) {
    return {Value::enumeration(0),  Value::number(50),          Value::number(speed),
            Value::boolean(raised), Value::number(0),           Value::number(1),
            Value::string(action),  Value::entity(std::nullopt)};
}

double flipper_angle(MechanismWorld& w, ScriptId f) {
    return read_record<FlipperComponent>(w.get(f, "Flipper")).angle;
}

// At 1800 degrees a second one tick would give 90, so the angle stops at 50 at once. At 600 it
// goes 30, then 50 instead of 60, then stays.
TEST(Balls, FlippersSwingByTheirSpeedFromFlipAndFromHeldActions) {
    struct Case {
        double speed;
        std::vector<double> angles;
    };
    // 20 ticks a second: 1800 °/s is 90° a tick, 600 °/s 30°.
    const Case cases[] = {{1800, {50, 50}}, {600, {30, 50, 50}}};
    for (const Case& c : cases) {
        BallTable t;
        const ScriptId f = t.w.part({0, 0.1f, 0}, {1.2f, 0.2f, 0.15f}, 1);
        t.w.put(f, "Flipper", flipper_values(c.speed, false, ""));
        // This tick lets `roll` store the rest pose while the flipper is down. The empty action
        // matters too: a named one that nobody holds would undo the `flip` below.
        t.w.step();
        call(t.w.world, "balls", "flip", {Value::entity(f), Value::boolean(true)});
        for (double want : c.angles) {
            t.w.step();
            EXPECT_NEAR(flipper_angle(t.w, f), want, 1e-3) << c.speed;
        }
    }
    BallTable t;
    const ScriptId f = t.w.part({0, 0.1f, 0}, {1.2f, 0.2f, 0.15f}, 1);
    t.w.put(f, "Flipper", flipper_values(1800, true, "flip_left"));
    const ScriptId player = t.w.join(5, 5);
    t.w.actions(player, {"flip_left"});
    // Nobody holds the action: `raised` from the manifest is lowered.
    t.w.step();
    EXPECT_FALSE(read_record<FlipperComponent>(t.w.get(f, "Flipper")).raised);
    EXPECT_EQ(flipper_angle(t.w, f), 0);
    world::ControlInput in;
    in.held_actions = 1;
    t.w.input(player, in);
    t.w.step();
    EXPECT_TRUE(read_record<FlipperComponent>(t.w.get(f, "Flipper")).raised);
    EXPECT_NEAR(flipper_angle(t.w, f), 50, 1e-3);
    // Its hinge stays put: the tip end (+X at rest) swung toward -z.
    EXPECT_LT(t.w.position(f).z, -0.1f);
    // An empty input releases the action, and the flipper has to come back to its stored rest pose
    // without drift.
    t.w.input(player, world::ControlInput{});
    t.w.step();
    EXPECT_EQ(flipper_angle(t.w, f), 0);
    EXPECT_NEAR(t.w.position(f).z, 0, 1e-4f);
}

// The big part holds 1 * 0.5 * 0.4 = 0.2 cubic metres, so it weighs 40 kg at 200 kg each. The tiny
// one would weigh 0.0002 kg and is raised to 0.05. The last would weigh 200 kg by size, but its
// `Grabbable` mass of 10 wins; that component is why the physics_play block is added.
TEST(Balls, PropsWeighByGrabbableMassOrTheirSize) {
    BallTable t(k_balls + "[blocks.physics_play]\nversion = \"1\"\n");
    const ScriptId big = t.w.part({3, 0.25f, 0}, {1, 0.5f, 0.4f}, 2);
    const ScriptId tiny = t.w.part({5, 0.25f, 0}, {0.01f, 0.01f, 0.01f}, 2);
    const ScriptId held = t.w.part({7, 0.25f, 0}, {1, 1, 1}, 2);
    EXPECT_NEAR(prop_mass(t.w.world, big), 40, 1e-3);
    EXPECT_NEAR(prop_mass(t.w.world, tiny), 0.05f, 1e-6);
    t.w.put(held, "Grabbable", {Value::number(10)});
    EXPECT_NEAR(prop_mass(t.w.world, held), 10, 1e-6);
}

// Each case fails for one reason: no entity at all, an entity without a Ball, and a ball that is
// no flipper.
TEST(Balls, CallsRefuseWhatTheyCannotMove) {
    BallTable t;
    const ScriptId ball = t.ball({0, 0.1f, 0});
    const ScriptId plain = t.w.part({2, 0.5f, 0}, {1, 1, 1});
    struct Case {
        const char* call;
        ValueList args;
        std::string error;
    };
    const Case cases[] = {
        {"push",
         {Value::entity(std::nullopt), Value::vec3(1, 0, 0)},
         "argument 1: expected an entity"},
        {"push",
         {Value::entity(plain), Value::vec3(1, 0, 0)},
         "entity " + std::to_string(plain) + " has no Ball"},
        {"flip",
         {Value::entity(ball), Value::boolean(true)},
         "entity " + std::to_string(ball) + " has no Flipper"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of(call(t.w.world, "balls", c.call, c.args)), c.error) << c.call;
    EXPECT_EQ(t.velocity(ball), (Vec3{0, 0, 0}));
    // The entity argument is empty here as well, yet the error is the server-only one, which shows
    // that the side is checked before the arguments.
    MechanismWorld mirror(k_balls, true);
    EXPECT_EQ(error_of(call(mirror.world, "balls", "push",
                            {Value::entity(std::nullopt), Value::vec3(0, 0, 0)})),
              "balls.push is server-only");
}

// Nothing here sets a velocity, so the value read at the end has to come from the change of
// position between ticks. The loop starts at 1 so that the first write already moves the paddle
// off x = 0.
TEST(Balls, AKinematicPartMovedByTransformWritesReportsItsVelocity) {
    BallTable t;
    const ScriptId paddle = t.w.part({0, 0.5f, 0}, {1, 1, 0.2f}, 1);
    const auto kind = *world::component_by_name(t.w.world.registry, "Transform");
    for (int i = 1; i <= 4; ++i) {
        // 0.1 m a tick at 20 ticks a second: 2 m/s along x.
        ASSERT_TRUE(world::apply_world_op(
            t.w.world, world::op::SetField{paddle, kind, 0, Value::vec3(0.1f * i, 0.5f, 0)}));
        t.w.step();
    }
    const auto body = world::scene::part_body_handle(t.w.world, paddle);
    ASSERT_TRUE(body);
    const Vec3 v = t.w.world.physics->body_velocity(body->first);
    EXPECT_NEAR(v.x, 2, 1e-3f);
    EXPECT_NEAR(v.y, 0, 1e-3f);
}

// Without gravity a ball hanging at y = 2 has nothing to move it, so any write would come from the
// system itself.
TEST(Balls, ABallAtRestWritesNothing) {
    BallTable t(k_balls + "[blocks.balls.settings]\ngravity = 0\n");
    const ScriptId ball = t.ball({0, 2, 0});
    // The first ticks may still write, for instance when the ball is made kinematic, so the stamp
    // is taken after them.
    t.w.step(2);
    const ValueList before = t.w.get(ball, "Ball");
    // Every write stamps the entity changed; a resting ball keeps its stamp.
    const auto entity = *world::entity_by_id(t.w.world, ball);
    const auto stamp = t.w.world.store.entity_changed(entity);
    t.w.step(5);
    EXPECT_EQ(t.w.world.store.entity_changed(entity), stamp);
    EXPECT_EQ(t.w.get(ball, "Ball"), before);
}

ValueList owned_flipper(const std::string& action, std::optional<ScriptId> owner) {
    ValueList v = flipper_values(600, false, action);
    v[7] = Value::entity(owner);
    return v;
}

// A scene is expected only when the local player has the flipper's action and the flipper is
// either ownerless or that player's own. The first three cases each break one of these conditions.
TEST(Balls, PredictionDrivesOnlyTheLocalPlayersFlippers) {
    enum class Owner { none, me, other };
    struct Case {
        const char* what;
        std::string action;
        Owner owner;
        std::vector<std::string> mine;
        bool predicted;
    };
    const Case cases[] = {
        {"no action", "", Owner::none, {"flip_left"}, false},
        {"an action the player lacks", "flip_left", Owner::none, {}, false},
        {"another player's", "flip_left", Owner::other, {"flip_left"}, false},
        {"the player's own", "flip_left", Owner::me, {"flip_left"}, true},
        {"ownerless", "flip_left", Owner::none, {"flip_left"}, true},
    };
    for (const Case& c : cases) {
        BallTable t;
        const ScriptId me = t.w.join(5, 5);
        const ScriptId other = t.w.join(-5, 5);
        const ScriptId f = t.w.part({0, 0.1f, 0}, {1.2f, 0.2f, 0.15f}, 1);
        const std::optional<ScriptId> owner = c.owner == Owner::me      ? std::optional(me)
                                              : c.owner == Owner::other ? std::optional(other)
                                                                        : std::nullopt;
        t.w.put(f, "Flipper", owned_flipper(c.action, owner));
        t.w.step();
        const auto scene = client_ball_scene(t.w.world, me, c.mine, {});
        EXPECT_EQ(scene.has_value(), c.predicted) << c.what;
        if (scene) {
            EXPECT_EQ(scene->controls, std::vector<FlipperControl>{FlipperControl::local});
        }
    }
}

// The flipper is off the origin and turned 0.4 radians about y (the quaternion holds the half
// angle, 0.2), so a recovery that ignored position or turn would fail.
TEST(Balls, APredictedTickRecoversTheRestPoseAndMatchesTheServersSwing) {
    BallTable t;
    const ScriptId f = t.w.part({0.3f, 0.1f, 0.2f}, {1.2f, 0.2f, 0.15f}, 1,
                                schema::Quat{0, std::sin(0.2f), 0, std::cos(0.2f)});
    t.w.put(f, "Flipper", owned_flipper("flip_left", std::nullopt));
    // Forty balls exceed the prediction limit of 32. They are made in a row, so the last id kept
    // is the first plus 31.
    for (int i = 0; i < 40; ++i) t.ball({-2.0f + 0.1f * i, 0.1f, 1.5f});
    const ScriptId player = t.w.join(5, 5);
    t.w.actions(player, {"flip_left"});
    world::ControlInput in;
    in.held_actions = 1;
    t.w.input(player, in);
    t.w.step();  // 30 degrees up
    const std::vector<std::string> held{"flip_left"};
    auto scene = client_ball_scene(t.w.world, player, held, held);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->balls.size(), predicted_ball_limit);
    EXPECT_EQ(scene->balls.back().id, scene->balls.front().id + 31);
    ASSERT_EQ(scene->flippers.size(), 1u);
    // The server stored this pose before the first swing, while the client has to work it back
    // from a flipper already 30 degrees up.
    const RestPose server = balls_state(t.w.world).rest_poses.at(f);
    const RestPose recovered = scene->flippers[0].rest;
    EXPECT_NEAR(recovered.position.x, server.position.x, 1e-5f);
    EXPECT_NEAR(recovered.position.z, server.position.z, 1e-5f);
    EXPECT_NEAR(recovered.rotation.y, server.rotation.y, 1e-5f);
    EXPECT_NEAR(recovered.rotation.w, server.rotation.w, 1e-5f);
    // One predicted tick holding the action lands where the server's next tick puts it.
    step_client_balls(*scene, t.w.world, held);
    const auto poses = predicted_ball_poses(*scene);
    // 32 balls and one flipper, the flipper's pose last.
    ASSERT_EQ(poses.size(), 33u);
    // The server steps only after the prediction is made, so both start from the same state at 30
    // degrees and both stop at 50.
    t.w.step();
    EXPECT_NEAR(flipper_angle(t.w, f), 50, 1e-3);
    const Vec3 at = t.w.position(f);
    EXPECT_NEAR(poses.back().position.x, at.x, 1e-5f);
    EXPECT_NEAR(poses.back().position.z, at.z, 1e-5f);
}

}  // namespace
}  // namespace morva::blocks
