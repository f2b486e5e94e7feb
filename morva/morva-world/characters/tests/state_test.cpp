/*
 * Runs characters in small physics worlds to show that a recorded state plus the same inputs gives
 * exactly the same motion, and that the controller's block functions obey their limits. The
 * prediction tests feed one fixed input list through `tick`, read the outcome with
 * `character_state_of`, and compare it by `expect_same`, either between two worlds or between a
 * first run and its replay. The later tests cover what a server may correct in a predicted player
 * and which calls a mirror world refuses. Both worlds of a comparison need the same controller
 * settings and inputs.
 */
#include "morva/morva-world/characters/state.h"

#include <gtest/gtest.h>

#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/registry/engine_values.h"
#include "morva/morva-world/tests/character_world.h"

namespace morva::world {
namespace {

using testing::CharacterWorld;
using testing::E;
using testing::F;
using testing::L;
using testing::player_controller_block;

// Everything of a state but body handles, which differ between worlds.
void expect_same(const CharacterState& a, const CharacterState& b, int tick) {
    // The comparisons are exact, with no tolerance for floats, so a difference in the last bit
    // already fails. `tick` only labels the failure; the round trip test passes -1 and -2 to tell
    // its two comparisons apart.
    EXPECT_EQ(a.transform.position, b.transform.position) << tick;
    EXPECT_EQ(a.transform.rotation, b.transform.rotation) << tick;
    EXPECT_EQ(a.body.position, b.body.position) << tick;
    EXPECT_EQ(a.body.vertical_speed, b.body.vertical_speed) << tick;
    EXPECT_EQ(a.body.grounded, b.body.grounded) << tick;
    EXPECT_EQ(a.body.was_grounded, b.body.was_grounded) << tick;
    EXPECT_EQ(a.mover, b.mover) << tick;
    EXPECT_EQ(motion_values(a.motion), motion_values(b.motion)) << tick;
}

// A course: a ledge, a wall and a ramp-like block, added in the given order.
void build_course(CharacterWorld& w, bool reversed) {
    // Each pair is a position and a size, as `w.part` takes them. Each position's y is half the
    // size's y: 0.125 for a height of 0.25, 1.5 for 3, 0.5 for 1.
    std::vector<std::pair<Vec3, Vec3>> parts = {
        {{0, 0.125f, -4}, {6, 0.25f, 2}}, {{2, 1.5f, -8}, {1, 3, 6}}, {{-2, 0.5f, -10}, {3, 1, 3}}};
    // Reversing changes the order in which parts are added and leaves the geometry alone, so a
    // result that depends on insertion order shows up as a mismatch.
    if (reversed) std::reverse(parts.begin(), parts.end());
    for (auto [at, size] : parts) w.part(at, size);
}

std::vector<ControlInput> course_inputs() {
    std::vector<ControlInput> inputs;
    for (int i = 0; i < 80; ++i) {
        ControlInput in = testing::forward();
        // The yaw swings between -0.3 and 0.3 and depends on `i` alone, so each call returns the
        // same list.
        in.yaw = 0.3f * std::sin(float(i) * 0.1f);
        // Jumps fall on i = 5, 22, 39, 56 and 73. The held action starts at i = 41, so the last
        // two jumps happen while it is held.
        in.jump = (i % 17 == 5) ? 1 : 0;
        in.held_actions = i > 40 ? 1 : 0;
        inputs.push_back(in);
    }
    return inputs;
}

TEST(CharacterPrediction, ServerAndMirrorWorldsAgreeEveryTick) {
    CharacterWorld server, mirror;
    for (CharacterWorld* w : {&server, &mirror}) w->set_controller(2, L({E(0), E(3)}));
    // The two worlds add their bodies in other orders: the server its course first, the
    // mirror its player first and the course reversed.
    build_course(server, false);
    ScriptId a = server.join(0, 0, {"sprint"});
    ScriptId b = mirror.join(0, 0, {"sprint"});
    build_course(mirror, true);
    // The flag goes on after the join and the course, so the setup runs as in the server world and
    // only the ticks run as a mirror.
    mirror.world.mirror = true;
    int tick = 0;
    for (const ControlInput& in : course_inputs()) {
        server.tick({{a, in}});
        mirror.tick({{b, in}});
        // Comparing after each tick, not just at the end, makes the first failure name the tick
        // where the worlds parted.
        expect_same(*character_state_of(server.world, a), *character_state_of(mirror.world, b),
                    tick++);
    }
    // Two characters that stood still would agree as well, so the walk must have carried the
    // player past z = -6.
    EXPECT_LT(server.get<Transform>(a)->position.z, -6.0f) << "the course was walked";
}

TEST(CharacterPrediction, RecordRestoreAndReplayRoundTrip) {
    CharacterWorld w;
    build_course(w, false);
    ScriptId p = w.join(0, 0, {"sprint"});
    auto inputs = course_inputs();
    for (int i = 0; i < 20; ++i) w.tick({{p, inputs[i]}});
    // The state is held by value, so the 60 ticks that follow can't change it.
    CharacterState recorded = *character_state_of(w.world, p);
    std::uint32_t recorded_tick = w.world.tick;
    for (std::size_t i = 20; i < inputs.size(); ++i) w.tick({{p, inputs[i]}});
    CharacterState first = *character_state_of(w.world, p);

    ASSERT_TRUE(apply_character_state(w.world, p, recorded));
    expect_same(*character_state_of(w.world, p), recorded, -1);
    // The test sets the world's tick back itself, next to the restored state, so the replay starts
    // from the same tick number as the first run.
    w.world.tick = recorded_tick;
    // Inputs 20 to 79 run again. They hold four of the five jumps and the start of the held action
    // at 41, so the replay covers more than plain walking.
    for (std::size_t i = 20; i < inputs.size(); ++i) w.tick({{p, inputs[i]}});
    expect_same(*character_state_of(w.world, p), first, -2);
}

TEST(CharacterPrediction, ApplyingACrouchedStateChangesTheCapsule) {
    CharacterWorld w;
    ScriptId p = w.join();
    w.ticks(p, {}, 2);
    CharacterState crouched = *character_state_of(w.world, p);
    crouched.mover.crouched = true;
    // With a crouched height of 1.3 the half height is 0.65, so a centre at 0.66 puts the feet at
    // 0.01, which the bounds below confirm.
    crouched.body.position.y = 0.66f;
    ASSERT_TRUE(apply_character_state(w.world, p, crouched));
    BodyHandle body = w.get<PlayerBody>(p)->body;
    physics::Bounds b = w.world.physics->body_bounds(body);
    EXPECT_NEAR(b.max.y - b.min.y, 1.3f, 1e-4);
    EXPECT_NEAR(b.min.y, 0.01f, 1e-4) << "on its feet";
    // Without a body there is no state to read and nothing to apply one to, so both calls must
    // report that instead of succeeding.
    remove_character_body(w.world, p);
    EXPECT_FALSE(apply_character_state(w.world, p, crouched));
    EXPECT_FALSE(character_state_of(w.world, p));
}

TEST(CharacterPrediction, ServerMotionChecksAndRules) {
    Motion base;
    base.velocity = {1, 2, 3};
    base.stamina = 10.0f;
    base.moves = 3;
    CharacterState state;
    state.motion = base;
    struct Case {
        const char* name;
        Vec3 velocity;
        float stamina;
        bool matches;
    };
    // The cases bracket the tolerances: a velocity component may be 0.0009 off but not 0.002, and
    // stamina 0.04 but not 0.06.
    const Case cases[] = {{"same", {1, 2, 3}, 10.0f, true},
                          {"velocity 0.0009 off", {1.0009f, 2, 3}, 10.0f, true},
                          {"velocity 0.002 off", {1.002f, 2, 3}, 10.0f, false},
                          {"stamina 0.04 off", {1, 2, 3}, 10.04f, true},
                          {"stamina 0.06 off", {1, 2, 3}, 10.06f, false}};
    for (const Case& c : cases) {
        Motion server = base;
        server.velocity = c.velocity;
        server.stamina = c.stamina;
        EXPECT_EQ(matches_server_motion(state, motion_values(server)), c.matches) << c.name;
    }
    EXPECT_FALSE(matches_server_motion(state, std::nullopt));

    Motion lower = base, drop = base, other_moves = base;
    lower.stamina = 9.5f;
    drop.stamina = 8.0f;
    other_moves.moves = 1;
    // This comparison is coarser than the match above: stamina 9.5 against 10 is no difference,
    // while 8 against 10 is. A change of moves counts at once, and so does a motion present on one
    // side only.
    EXPECT_FALSE(motion_differs(motion_values(base), motion_values(lower)));
    EXPECT_TRUE(motion_differs(motion_values(base), motion_values(drop)));
    EXPECT_TRUE(motion_differs(motion_values(base), motion_values(other_moves)));
    EXPECT_TRUE(motion_differs(std::nullopt, motion_values(base)));
    EXPECT_FALSE(motion_differs(std::nullopt, std::nullopt));

    CharacterWorld w;
    ScriptId p = w.join();
    w.put(p, base);
    Motion news = drop;
    news.moves = 1;
    // This velocity is unlike the predicted one, so the last check would notice if it were copied
    // along with moves and stamina.
    news.velocity = {9, 9, 9};
    apply_server_motion(w.world, p, motion_values(news));
    EXPECT_EQ(w.get<Motion>(p)->moves, 1);
    EXPECT_EQ(w.get<Motion>(p)->stamina, 8.0f);
    EXPECT_EQ(w.get<Motion>(p)->velocity, (Vec3{1, 2, 3})) << "the predicted velocity stays";
}

TEST(ControllerCalls, StaminaMovesStateAndImpulse) {
    CharacterWorld w;
    w.set_controller(4, F(30));
    ScriptId p = w.join();
    ScriptId bare = w.spawn_bare();
    auto call = [&](std::string_view fn, ValueList args) {
        return call_block_function(w.world, player_controller_block, fn, args);
    };
    struct Case {
        double seconds;
        float stamina;
    };
    // With 30 from the controller, 1000 is cut to 30 and -5 is raised to 0, while 12.5 lies in
    // range and stays.
    for (Case c : {Case{1000, 30}, Case{-5, 0}, Case{12.5, 12.5f}}) {
        ASSERT_TRUE(call("setStamina", {Value::entity(p), F(c.seconds)})) << c.seconds;
        EXPECT_EQ(w.get<Motion>(p)->stamina, c.stamina) << c.seconds;
    }
    ASSERT_TRUE(call("setMoves", {Value::entity(p), L({E(0), E(6)})}));
    EXPECT_EQ(*call("moves", {Value::entity(p)}),
              Value::list({Value::string("sprint"), Value::string("swim")}));
    ASSERT_TRUE(call("setMoves", {Value::entity(p), L({})}));
    EXPECT_EQ(*call("moves", {Value::entity(p)}), Value::list({}));
    EXPECT_EQ(*call("state", {Value::entity(p)}), Value::string("walk"));
    EXPECT_EQ(call("state", {Value::entity(bare)}).error(),
              fmt::format("entity {} is not a player", bare));

    ASSERT_TRUE(call("impulse", {Value::entity(p), Value::vec3(300, 400, 0)}));
    // The push is the impulse divided by five on each axis: 300 gives 60 and 400 gives 80.
    EXPECT_EQ(w.get<Mover>(p)->push_velocity, (Vec3{60, 80, 0}));
    w.world.mirror = true;
    for (const char* fn : {"setStamina", "setMoves", "impulse"}) {
        // Each function gets an argument of the type it takes, so the refusal can only come from
        // the mirror flag. `state` merely reads and still answers there.
        ValueList args = {Value::entity(p), F(1)};
        if (std::string_view(fn) == "setMoves") args[1] = L({});
        if (std::string_view(fn) == "impulse") args[1] = Value::vec3(1, 0, 0);
        EXPECT_EQ(call(fn, args).error(), fmt::format("{} is server-only", fn));
    }
    EXPECT_TRUE(call("state", {Value::entity(p)}));
}

}  // namespace
}  // namespace morva::world
