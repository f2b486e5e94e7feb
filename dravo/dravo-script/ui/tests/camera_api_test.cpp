// The Camera table: the client's camera state, the queued camera moves and what the drawn frame
// tells, and the server's mode choice for a player.

#include <gtest/gtest.h>

#include "dravo/dravo-script/tests/eval_fixture.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "dravo/dravo-script/values/vector3_value.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/camera/mode.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/tests/core_world.h"

namespace dravo::script {
namespace {

namespace mw = morva::world;
namespace schema = morva::schema;
namespace cr = mw::camera_request;
using testing::Case;
using testing::EvalFixture;

// A core world with Ana (P1) and Bo (P2) joined, the part 40 (X); on a client Ana is the local
// player.
struct CameraFixture : EvalFixture {
    // Filled when the players join in the constructor. The snippets' P1 and P2 come from these
    // ids.
    mw::ScriptId ana = 0, bo = 0;

    // The base builds the Lua side, then its world is replaced by a core world with two players
    // and one part. The local player can be set only after Ana has joined, since her id comes from
    // the join, and sync() runs last, on the finished world.
    explicit CameraFixture(bool client) : EvalFixture(testing::deterministic_config(), client) {
        mw::WorldOptions options;
        options.tick_hz = 30;
        world = mw::testing::core_world({}, options);
        ana = mw::join_player_entity(world, "Ana")->second;
        bo = mw::join_player_entity(world, "Bo")->second;
        mw::testing::spawn(world, 40);
        if (client) world.local_player = ana;
        sync();
    }

    std::string run(const std::string& source) { return eval(source, names()); }
    // Runs the snippet while the world is not available to it. The names are bound here too, so
    // Camera.follow(P1) fails for the missing world and not for a missing entity.
    std::string run_outside(const std::string& source) { return eval_outside(source, names()); }

    Setup names() {
        // The lambda captures the fixture and reads the ids when a snippet runs, so it must not
        // outlive the fixture.
        return [this](lua_State* l, int env) {
            for (auto [name, id] :
                 {std::pair{"P1", ana}, std::pair{"P2", bo}, std::pair{"X", mw::ScriptId{40}}}) {
                push_entity(l, id);
                lua_setfield(l, env, name);
            }
        };
    }

    // Changes a camera setting of the built world, whose block contexts are then found anew.
    void set_camera_setting(std::size_t at, schema::Value value) {
        for (auto& config : world.blocks) {
            // `at` is the setting's position in the block's list, one of the k_ constants below; a
            // position past the end throws instead of writing elsewhere.
            if (config.descriptor.name == "camera") config.settings.at(at) = std::move(value);
        }
        // The new value counts only once the contexts are resolved again. A failed ASSERT leaves
        // this helper and not the test that called it, so the test goes on after the failure.
        ASSERT_TRUE(mw::resolve_block_contexts(world));
    }
};

// Positions in the camera block's settings, used by set_camera_setting; they have to follow the
// order in which the block declares them.
constexpr std::size_t k_mode_setting = 2, k_min_distance = 3, k_max_distance = 4;

TEST(CameraTable, DistanceModeAndAimingOnTheClient) {
    CameraFixture f(true);
    // The two limits work in either order. With 2 and 6, or 6 and 2, a distance of 20 becomes 6,
    // -1 becomes 2 and infinity becomes 6, and the call returns the distance it settled on.
    for (auto [low, high] : {std::pair{2.0, 6.0}, std::pair{6.0, 2.0}}) {
        f.set_camera_setting(k_min_distance, schema::Value::number(low));
        f.set_camera_setting(k_max_distance, schema::Value::number(high));
        EXPECT_EQ(f.run("return Camera.setDistance(20), Camera.setDistance(-1), "
                        "Camera.setDistance(math.huge)"),
                  "6 | 2 | 6");
    }
    // What the last call, the infinite one, left in the world.
    EXPECT_EQ(f.world.camera_distance, 6.0f);
    EXPECT_EQ(f.run("Camera.setMode('first_person') return Camera.mode()"), "first_person");
    f.set_camera_setting(k_mode_setting, schema::Value::enumeration(3));
    // Nil drops the client's own choice, so the mode comes from the block's setting, where 3 is
    // top_down.
    EXPECT_EQ(f.run("Camera.setMode(nil) return Camera.mode()"), "top_down");
    f.set_camera_setting(k_mode_setting, schema::Value::enumeration(0));
    // The server's choice for the local player wins while it is set.
    ASSERT_FALSE(mw::set_camera_mode(f.world, f.ana, 3));
    EXPECT_EQ(f.run("Camera.setMode('shoulder') return Camera.mode()"), "top_down");
    ASSERT_FALSE(mw::set_camera_mode(f.world, f.ana, std::nullopt));
    // The shoulder choice made while the server's was in force was kept, and it shows as soon as
    // the server's is cleared.
    EXPECT_EQ(f.run("return Camera.mode()"), "shoulder");
    // These values are written straight into the state, since Camera.setMode does not accept the
    // names they read back as: 7 is "follow", and 6 with the flag set is "kit".
    f.world.camera.mode_override = 7;
    EXPECT_EQ(f.run("return Camera.mode()"), "follow");
    f.world.camera.mode_override = 6;
    f.world.camera.mode_flag = 1;
    EXPECT_EQ(f.run("return Camera.mode()"), "kit");
    // Puts back the shoulder choice, 2 without the flag, which the loop below expects after each
    // refused call.
    f.world.camera.mode_override = 2;
    f.world.camera.mode_flag = 0;

    const std::vector<Case> refused = {
        {"Camera.setDistance(0/0)",
         "error: snippet:1: Camera.setDistance: expected a number, got NaN"},
        {"Camera.setDistance('far')",
         "error: snippet:1: invalid argument #1 (number expected, got string)"},
        {"Camera.setMode('First_Person')",
         "error: snippet:1: Camera.setMode: expected one of \"third_person\", \"first_person\", "
         "\"shoulder\", \"top_down\", \"fixed\", \"side_scroller\", \"flat\""},
        {"Camera.setMode('follow')",
         "error: snippet:1: Camera.setMode: expected one of \"third_person\", \"first_person\", "
         "\"shoulder\", \"top_down\", \"fixed\", \"side_scroller\", \"flat\""},
        {"Camera.setMode(3)", "error: snippet:1: Camera.setMode: expected a mode name or nil"},
        {"Camera.setMode(P1, 'flat')",
         "error: snippet:1: Camera.setMode: expected a mode name or nil"},
    };
    // A refused call must change neither the mode nor the distance. Camera.setMode(P1, 'flat') is
    // among them because naming a player first is the server's form, and on a client the first
    // argument has to be the mode.
    for (const auto& c : refused) {
        EXPECT_EQ(f.run(c.source), c.expected) << c.source;
        EXPECT_EQ(f.world.camera.mode_override, 2) << c.source;
        EXPECT_EQ(f.world.camera_distance, 6.0f) << c.source;
    }
    // Lua takes 0 as true, so aiming goes on; without an argument the value is nil and aiming goes
    // off.
    EXPECT_EQ(f.run("Camera.setAiming(0)"), "");
    EXPECT_TRUE(f.world.camera.aiming);
    EXPECT_EQ(f.run("Camera.setAiming()"), "");
    EXPECT_FALSE(f.world.camera.aiming);

    // Outside the host's run: the prefixed and the plain world texts.
    const std::vector<Case> outside = {
        {"Camera.setDistance(3)",
         "error: snippet:1: Camera.setDistance: the world is only available while the host runs"},
        {"Camera.shake(1, 1)",
         "error: snippet:1: Camera.shake: the world is only available while the host runs"},
        {"Camera.follow(P1)",
         "error: snippet:1: Camera.follow: the world is only available while the host runs"},
        {"Camera.setMode('flat')",
         "error: snippet:1: the world is only available while the host runs"},
        {"Camera.mode()", "error: snippet:1: the world is only available while the host runs"},
        {"Camera.setAiming(true)",
         "error: snippet:1: the world is only available while the host runs"},
        {"Camera.pose()", "error: snippet:1: the world is only available while the host runs"},
        {"Camera.aim()", "error: snippet:1: the world is only available while the host runs"},
        {"Camera.spectator()", "error: snippet:1: the world is only available while the host runs"},
        {"Camera.worldToScreen(Vector3.new(0, 0, 0))",
         "error: snippet:1: the world is only available while the host runs"},
    };
    for (const auto& c : outside) EXPECT_EQ(f.run_outside(c.source), c.expected) << c.source;
    // Camera.setAiming(true) and the shake were both refused above, so no state may have changed
    // and no move may be waiting.
    EXPECT_FALSE(f.world.camera.aiming);
    EXPECT_TRUE(f.world.camera.queue.empty());
}

TEST(CameraTable, ServerChoosesAPlayersMode) {
    CameraFixture f(false);
    // On the server the choice is kept on the player's CameraMode component, where other scripts
    // can read it by name.
    EXPECT_EQ(f.run("Camera.setMode(P1, 'top_down') return World.get(P1, 'CameraMode').mode"),
              "top_down");
    // Nil clears the choice, which then reads "default", and the extra third argument is ignored.
    EXPECT_EQ(f.run("Camera.setMode(P1, nil, 'extra') return World.get(P1, 'CameraMode').mode"),
              "default");
    // Gives Bo mode 1 without going through a script, so that the refused calls below have a known
    // value to leave alone.
    ASSERT_FALSE(mw::set_camera_mode(f.world, f.bo, 1));
    const std::vector<Case> refused = {
        {"Camera.setMode('first_person')",
         "error: snippet:1: Camera.setMode: expected an entity, got string"},
        {"Camera.setMode(P2, 'free')",
         "error: snippet:1: Camera.setMode: expected one of \"third_person\", \"first_person\", "
         "\"shoulder\", \"top_down\", \"fixed\", \"side_scroller\", \"flat\""},
        {"Camera.setMode(P2, true)",
         "error: snippet:1: Camera.setMode: expected a mode name or nil"},
        {"Camera.setMode(X, 'flat')",
         "error: snippet:1: Camera.setMode: entity 40 is not a player"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(f.run(c.source), c.expected) << c.source;
        EXPECT_EQ(mw::camera_mode_override(f.world, f.bo), (mw::CameraModeValue{1, false}));
    }
    // The server's form of setMode puts the function's name before this text, while the client's
    // form, in the test above, gives the text without it.
    EXPECT_EQ(f.run_outside("Camera.setMode(P2, 'flat')"),
              "error: snippet:1: Camera.setMode: the world is only available while the host runs");
    // Every other function is the client's; the four queued moves read their options first.
    const std::vector<Case> client_only = {
        {"Camera.setDistance(3)",
         "error: snippet:1: Camera.setDistance is only available on the client"},
        {"Camera.aim()", "error: snippet:1: Camera.aim is only available on the client"},
        {"Camera.mode()", "error: snippet:1: Camera.mode is only available on the client"},
        {"Camera.setAiming(true)",
         "error: snippet:1: Camera.setAiming is only available on the client"},
        {"Camera.shake(1, 1)", "error: snippet:1: Camera.shake is only available on the client"},
        {"Camera.moveTo(Vector3.new(0, 0, 0))",
         "error: snippet:1: Camera.moveTo is only available on the client"},
        {"Camera.moveTo(Vector3.new(0, 0, 0), {ease = 'bounce'})",
         "error: snippet:1: Camera.moveTo: expected one of \"linear\", \"easeIn\", \"easeOut\", "
         "\"easeInOut\""},
        {"Camera.lookAt(Vector3.new(0, 0, 0))",
         "error: snippet:1: Camera.lookAt is only available on the client"},
        {"Camera.returnToPlayer()",
         "error: snippet:1: Camera.returnToPlayer is only available on the client"},
        {"Camera.follow(P1)", "error: snippet:1: Camera.follow is only available on the client"},
        {"Camera.follow(P1, {relative = 'x'})",
         "error: snippet:1: Camera.follow is only available on the client"},
        {"Camera.worldToScreen(Vector3.new(0, 0, 0))",
         "error: snippet:1: Camera.worldToScreen is only available on the client"},
        {"Camera.pose()", "error: snippet:1: Camera.pose is only available on the client"},
        {"Camera.spectator()",
         "error: snippet:1: Camera.spectator is only available on the client"},
    };
    // The order of the checks shows in two of the cases: the ease 'bounce' is refused as an ease
    // before the side is looked at, while Camera.follow with relative = 'x' gets the client text.
    for (const auto& c : client_only) EXPECT_EQ(f.run(c.source), c.expected) << c.source;
}

// One snippet and the move it queues (none: the error it gives instead).
struct MoveCase {
    const char* source;
    // Set for a snippet that must queue exactly this request; empty for one that must be refused.
    std::optional<mw::CameraRequest> queued;
    // Left empty in a refused case, it stands for the ease refusal, which the loop builds from the
    // function's name and `ease_error`.
    const char* error = "";
};

TEST(CameraTable, QueuedMoves) {
    CameraFixture f(true);
    const mw::Vec3 p{1, 2, 3};
    // What Camera.follow(P1) queues without options. The ease is a position in the list of names,
    // counted from 0, so 3 is "easeInOut".
    cr::Follow follow_defaults;
    follow_defaults.offset = {0, 3, 8};
    follow_defaults.margin = 0.15f;
    follow_defaults.smoothing = 0.25f;
    follow_defaults.duration = 1;
    follow_defaults.ease = 3;
    // Out-of-range options are pulled to their limits and not refused: margin 0.9 becomes 0.4,
    // lead 5 becomes 2 and smoothing -1 becomes 0.
    cr::Follow clamped = follow_defaults;
    clamped.margin = 0.4f;
    clamped.lead = 2;
    clamped.smoothing = 0;
    // The named options in their stored form: 'target' is 1, and 'linear' is ease 0. The snippet
    // passes fit = 0, which Lua takes as true, so fit is 1, and its fov of 1 is raised to 20.
    cr::Follow targeted = follow_defaults;
    targeted.relative = 1;
    targeted.fit = 1;
    targeted.look_offset = {0, 1, 0};
    targeted.fov = 20;
    targeted.ease = 0;
    const char* const ease_error =
        "expected one of \"linear\", \"easeIn\", \"easeOut\", \"easeInOut\"";
    // The first cases show the limits of the other moves: shake(5, 10) becomes 1 and 2, a duration
    // of 45 becomes 30, and a fov of 10 becomes 20. An option with an unknown name, such as other
    // = 1, is passed over, while NaN, points that are not finite and wrong types are refused.
    const std::vector<MoveCase> cases = {
        {"Camera.shake(5, 10)", cr::Shake{1, 2}},
        {"Camera.shake(-1, 0.3)", cr::Shake{0, 0.3f}},
        {"Camera.moveTo(V)", cr::MoveTo{std::nullopt, std::nullopt, p, 1, 3}},
        {"Camera.moveTo(V, {duration = 45, fov = 10, lookAt = V})", cr::MoveTo{p, 20, p, 30, 3}},
        {"Camera.lookAt(V, {ease = 'easeOut', other = 1})", cr::LookAt{std::nullopt, p, 1, 2}},
        {"Camera.returnToPlayer({duration = 2, ease = 'linear'})", cr::ReturnToPlayer{2, 0}},
        {"Camera.follow(P1)", follow_defaults},
        {"Camera.follow({P1, nil, P2}, {margin = 0.9, lead = 5, smoothing = -1})", clamped},
        {"Camera.follow({P1, P2}, {relative = 'target', fit = 0, lookOffset = Vector3.new(0, 1, "
         "0), fov = 1, ease = 'linear'})",
         targeted},
        {"Camera.moveTo(V, {ease = 'ease_in'})", std::nullopt,
         "Camera.moveTo: expected one of \"linear\", \"easeIn\", \"easeOut\", \"easeInOut\""},
        {"Camera.moveTo(Vector3.new(math.huge, 0, 0))", std::nullopt,
         "Camera.moveTo: expected a finite point"},
        {"Camera.moveTo(V, {lookAt = {X = 1, Y = 2, Z = 3}})", std::nullopt,
         "Camera.moveTo: lookAt must be a Vector3"},
        {"Camera.moveTo(V, {duration = 'long'})", std::nullopt,
         "invalid option 'duration' (number expected, got string)"},
        {"Camera.moveTo(V, 5)", std::nullopt, "invalid argument #2 (table expected, got integer)"},
        {"Camera.moveTo({1, 2, 3})", std::nullopt,
         "invalid argument #1 (Vector3 expected, got table)"},
        {"Camera.lookAt(V, {fov = 0/0})", std::nullopt,
         "Camera.lookAt: expected a number, got NaN"},
        {"Camera.lookAt(V, {duration = 0/0})", std::nullopt,
         "Camera.lookAt: expected a number, got NaN"},
        {"Camera.shake(0/0, 1)", std::nullopt, "Camera.shake: expected a number, got NaN"},
        {"Camera.shake(1)", std::nullopt, "invalid argument #2 (number expected, got nil)"},
        {"Camera.returnToPlayer({ease = 'bounce'})", std::nullopt, ""},
        {"Camera.follow({})", std::nullopt, "Camera.follow: expected 1 to 32 entities, got 0"},
        {"Camera.follow('P1')", std::nullopt, "Camera.follow: expected an entity, got string"},
        {"Camera.follow({P1, 'x'})", std::nullopt, "Camera.follow: expected an entity, got string"},
        {"Camera.follow(P1, {relative = 'Target'})", std::nullopt,
         "Camera.follow: relative must be \"world\" or \"target\", got \"Target\""},
        {"Camera.follow(P1, {offset = {}})", std::nullopt,
         "Camera.follow: offset must be a Vector3"},
        {"Camera.follow(P1, {lookOffset = 1})", std::nullopt,
         "Camera.follow: lookOffset must be a Vector3"},
        {"Camera.follow(P1, {duration = 0/0})", std::nullopt,
         "Camera.follow: expected a number, got NaN"},
        {"Camera.follow(P1, {ease = 'x'})", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        // Copies to compare with after a refusal. The queue is not emptied between cases, so a
        // successful case is measured against the length it had before.
        const auto queue_before = f.world.camera.queue;
        const auto targets_before = f.world.camera.follow_targets;
        std::string got = f.eval(c.source, [&](lua_State* l, int env) {
            // V has the same coordinates as `p`, so the expected requests can be written with `p`.
            push_vector3(l, Vector3{1, 2, 3});
            lua_setfield(l, env, "V");
            for (auto [name, id] : {std::pair{"P1", f.ana}, std::pair{"P2", f.bo}}) {
                push_entity(l, id);
                lua_setfield(l, env, name);
            }
        });
        if (c.queued) {
            EXPECT_EQ(got, "") << c.source;
            // An ASSERT, because back() on an empty queue would be undefined.
            ASSERT_EQ(f.world.camera.queue.size(), queue_before.size() + 1) << c.source;
            EXPECT_EQ(f.world.camera.queue.back().request, *c.queued) << c.source;
            continue;
        }
        std::string expected = c.error;
        if (expected.empty()) {
            // The text before the bracket is the function's name, so Camera.follow(P1, {ease =
            // 'x'}) expects "Camera.follow: " and then the ease text.
            std::string api(c.source, std::string_view(c.source).find('('));
            expected = api + ": " + ease_error;
        }
        EXPECT_EQ(got, "error: snippet:1: " + expected) << c.source;
        EXPECT_EQ(f.world.camera.queue, queue_before) << c.source;
        EXPECT_EQ(f.world.camera.follow_targets, targets_before) << c.source;
    }
    // The targets are kept beside the queue and not inside the request. These come from the last
    // accepted follow, {P1, P2}; the refused ones that came after it left them alone.
    EXPECT_EQ(f.world.camera.follow_targets, (std::vector<mw::ScriptId>{f.ana, f.bo}));
    // 32 targets are the most one shot follows.
    EXPECT_EQ(f.run("local t = {} for i = 1, 32 do t[i] = P2 end Camera.follow(t)"), "");
    // The same entity 32 times stays 32 targets, so duplicates are not merged.
    EXPECT_EQ(f.world.camera.follow_targets.size(), 32u);
    EXPECT_EQ(f.run("local t = {} for i = 1, 33 do t[i] = P1 end Camera.follow(t)"),
              "error: snippet:1: Camera.follow: expected 1 to 32 entities, got 33");
    // The refused list of 33 held only Ana, so finding Bo in front shows that the earlier list was
    // kept.
    EXPECT_EQ(f.world.camera.follow_targets.front(), f.bo);
}

TEST(CameraTable, WhatTheDrawnFrameTells) {
    CameraFixture f(true);
    // Before a frame has been drawn there is no pose, and these functions return nil instead of
    // raising an error.
    EXPECT_EQ(f.run("return Camera.worldToScreen(Vector3.new(0, 0, -10))"), "nil");
    EXPECT_EQ(f.run("return Camera.pose()"), "nil");
    EXPECT_EQ(f.run("return Camera.spectator()"), "nil");
    mw::DrawnCamera drawn;
    // The view keeps radians while scripts get degrees: 1.2217305 is 70 degrees, the fov that
    // Camera.pose returns below.
    drawn.view.fov = 1.2217305f;
    drawn.viewport = {1280, 720};
    f.world.camera.pose = drawn;
    // The untouched view sits at the origin and looks along -Z, so a point 10 ahead lands in the
    // middle of 1280 by 720, at 640 and 360, with a depth of 10.
    EXPECT_EQ(f.run("return Camera.worldToScreen(Vector3.new(0, 0, -10))"),
              "640 | 360 | true | 10");
    // A point behind the camera still gives values, but it is marked as not on the screen and its
    // depth is negative.
    EXPECT_EQ(f.run("local x, y, on, depth = Camera.worldToScreen(Vector3.new(0, 0, 10)) "
                    "return on, depth"),
              "false | -10");
    // The aspect is 1280 / 720, shown as 1.778. orthoHeight is nil because this view is a
    // perspective one.
    EXPECT_EQ(f.run("local p = Camera.pose() return p.fov, p.aspect, p.orthoHeight, p.look.Z, "
                    "p.up.Y, p.position.X"),
              "70 | 1.778 | nil | -1 | 1 | 0");
    drawn.view.projection = 1;
    drawn.view.ortho_half_height = 6;
    // The stored half height of 6 is returned as the full height, 12. A viewport height of 0
    // counts as 1, so the aspect is 100 / 1 and not a division by zero.
    drawn.viewport = {100, 0};
    f.world.camera.pose = drawn;
    EXPECT_EQ(f.run("local p = Camera.pose() return p.orthoHeight, p.aspect"), "12 | 100");
    f.world.camera.spectator_name = "rec 2";
    EXPECT_EQ(f.run("return Camera.spectator()"), "rec 2");
}

TEST(CameraTable, AimRayUsesTheServersChoiceOrTheBlocksMode) {
    CameraFixture f(true);
    // A local player that has not spawned has no ray.
    f.world.local_player = 999;
    EXPECT_EQ(f.run("return Camera.aim()"), "nil | nil");
    f.world.local_player = f.ana;
    // Measures how far the ray starts above the player's own position, so the result does not
    // depend on where Ana was placed. Rounding to thousandths keeps small float errors out of the
    // compared text.
    auto eye = [&] {
        return f.run(
            "local o, d = Camera.aim() local at = World.get(P1, 'Transform').position "
            "return math.round((o.Y - at.Y) * 1000) / 1000, d.Z");
    };
    EXPECT_EQ(eye(), "1.5 | -1");
    // The client's own top-down choice does not lower the eye; the block's setting does.
    EXPECT_EQ(f.run("Camera.setMode('top_down')"), "");
    EXPECT_EQ(eye(), "1.5 | -1");
    f.set_camera_setting(k_mode_setting, schema::Value::enumeration(6));
    // With the block's setting at 6 the ray starts 0.3 above the position, 1.2 lower than before,
    // and its direction stays the same.
    EXPECT_EQ(eye(), "0.3 | -1");
}

}  // namespace
}  // namespace dravo::script
