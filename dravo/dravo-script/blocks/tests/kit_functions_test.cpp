// Kit functions: the 2d kit's fronts over recording natives, the native half's side, argument,
// world and kit checks, and installs that fail the host.

#include "dravo/dravo-script/blocks/kit_functions.h"

#include <gtest/gtest.h>

#include "dravo/dravo-script/values/entity_handle.h"
#include "dravo/dravo-script/tests/eval_fixture.h"
#include "morva/morva-blocks/kits/kit_dispatch.h"
#include "morva/morva-world/camera/mode.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/tests/core_world.h"

namespace dravo::script {
namespace {

namespace mw = morva::world;
namespace mb = morva::blocks;
using testing::Case;

// The built-in kit functions with natives that record "<name> <args>" and answer: setMode
// takes "free" (true) and refuses a first argument that is no entity; screenToWorld answers
// the point (x, 0, y).
std::vector<NamedKitFunction> recording_kit_functions(std::vector<std::string>& calls) {
    // The fronts under test are the ones the block library ships; only the native half of each
    // entry is swapped below.
    std::vector<NamedKitFunction> functions = mb::kit_functions();
    for (auto& [kit, function] : functions) {
        const std::string name = function.function;
        // The name is captured by value because the native outlives this loop, and calls by
        // reference, so the vector handed in has to outlive any host that can still run these
        // functions.
        function.native = [name, &calls](mw::World&, mb::ValueList args) -> mb::BlockCallResult {
            // Recording comes before any answer, so a call the native refuses still leaves its
            // entry.
            calls.push_back(name + " " + mw::testing::show(args));
            if (name == "setMode") {
                if (!args[0].as_entity()) return std::unexpected("expected a player");
                // Any other mode falls through to the empty answer at the end, which declines it
                // and leaves the mode to the core.
                if (*args[1].as_str() == "free") return morva::schema::Value::boolean(true);
            }
            if (name == "screenToWorld") {
                // Argument 0 is the player, so x and y are arguments 1 and 2: a call with 3 and 4
                // answers (3, 0, 4).
                return morva::schema::Value::vec3(static_cast<float>(*args[1].as_int()), 0,
                                                  static_cast<float>(*args[2].as_int()));
            }
            return std::nullopt;
        };
    }
    return functions;
}

// A core world running the 2d kit (installed as the world's kit "2d") with Ana (P1) joined.
struct KitFixture : testing::EvalFixture {
    // Written by the host's natives through a reference, and emptied by run before each snippet.
    std::vector<std::string> calls;
    mw::ScriptId ana = 0;

    // With runs_kit false the host still has the kit's functions but the world does not list the
    // kit, which lets a test tell the two conditions apart.
    explicit KitFixture(bool client, bool runs_kit = true)
        : EvalFixture(testing::deterministic_config(), client) {
        // The base fixture's host is replaced by one with the same config and side whose natives
        // record.
        auto made = create_script_host_with_kits(testing::deterministic_config(), client,
                                                 recording_kit_functions(calls));
        if (!made) ADD_FAILURE() << made.error().to_string();
        host = std::move(*made);
        world = mw::testing::core_world({});
        // The hooks can stay empty: the kit's name in the world's list is enough for the fronts to
        // reach the natives.
        if (runs_kit) world.kits.emplace_back("2d", mb::KitHooks{});
        ana = mw::join_player_entity(world, "Ana")->second;
        if (client) world.local_player = ana;
        sync();
    }

    // Runs one snippet with P1 set to Ana and gives eval's text: empty when nothing is returned,
    // the returned values joined by " | ", or "error: " and the message. Afterwards calls holds
    // this snippet's native calls alone.
    std::string run(const std::string& source) {
        calls.clear();
        return eval(source, [this](lua_State* l, int env) {
            push_entity(l, ana);
            lua_setfield(l, env, "P1");
        });
    }
};

TEST(KitFunctions, ServerSetModeFrontTakesFreeAndFollowAndFallsBack) {
    KitFixture f(false);
    EXPECT_EQ(f.run("Camera.setMode(P1, 'top_down')"), "");
    // A core mode is not offered to the kit at all, while "free" and "follow" below are.
    EXPECT_TRUE(f.calls.empty());
    // The number is the mode's place, from 0, in the list of names the core's refusal shows below:
    // third_person is 0, so top_down is 3.
    EXPECT_EQ(mw::camera_mode_override(f.world, f.ana), (mw::CameraModeValue{3, false}));
    // Both ways of giving a pair are mixed here: min by position and max by name. The corners
    // reach the native as written, not sorted per axis: z runs from 2 to 0.
    EXPECT_EQ(f.run("Camera.setMode(P1, 'free', {bounds = {Vector3.new(0, 1, 2), max = "
                    "Vector3.new(4, 2, 0)}, zoom = {3, max = 9}})"),
              "");
    const std::string player = "Ent" + std::to_string(f.ana);
    EXPECT_EQ(f.calls, std::vector<std::string>{"setMode [" + player +
                                                ", \"free\", L[I0, I1, I2], L[I4, I2, I0], "
                                                "L[I3, I9]]"});
    // The native's true ends the call, so the core's override keeps the earlier top_down.
    EXPECT_EQ(mw::camera_mode_override(f.world, f.ana), (mw::CameraModeValue{3, false}));
    // The kit declines "follow": the core's setMode refuses the name.
    const char* const one_of =
        "Camera.setMode: expected one of \"third_person\", \"first_person\", \"shoulder\", "
        "\"top_down\", \"fixed\", \"side_scroller\", \"flat\"";
    EXPECT_EQ(f.run("Camera.setMode(P1, 'follow')"), std::string("error: snippet:1: ") + one_of);
    // The native was asked first, and the options left out reach it as three empty lists rather
    // than nil.
    EXPECT_EQ(f.calls,
              std::vector<std::string>{"setMode [" + player + ", \"follow\", L[], L[], L[]]"});
    // A message without "snippet:1:" comes from the front's own check of an argument's shape; one
    // with it comes from the native half or the core. The last case shows the order: a bad x is
    // reported on the server before the wrong side is.
    const std::vector<Case> refused = {
        {"Camera.setMode(P1, 'free', 5)",
         "error: Camera.setMode: options must be a table, got number"},
        {"Camera.setMode(P1, 'free', {bounds = 1})",
         "error: Camera.setMode: bounds must be a table of min and max, got number"},
        {"Camera.setMode(P1, 'free', {bounds = {Vector3.new(0, 0, 0), {}}})",
         "error: Camera.setMode: bounds.max must be a Vector3, got table"},
        {"Camera.setMode(P1, 'free', {zoom = 'far'})",
         "error: Camera.setMode: zoom must be a table of min and max, got string"},
        {"Camera.setMode(5, 'free')", "error: snippet:1: Camera.setMode: expected a player"},
        {"Camera.setBackground({})",
         "error: snippet:1: Camera.setBackground is only available on the client"},
        {"Camera.screenToWorld(P1, 1, 2)",
         "error: snippet:1: Camera.screenToWorld is only available on the client"},
        {"Camera.screenToWorld(P1, 'a', 2)",
         "error: Camera.screenToWorld: x and y must be numbers, got string and number"},
    };
    // The override has to stay top_down after each refusal. The recorded calls are not compared,
    // because setMode(5, 'free') does reach the native, which refuses it after recording it.
    for (const auto& c : refused) {
        EXPECT_EQ(f.run(c.source), c.expected) << c.source;
        EXPECT_EQ(mw::camera_mode_override(f.world, f.ana), (mw::CameraModeValue{3, false}));
    }
}

// The same front and natives as above, in a world that does not list the kit: "free" is then just
// a name the core does not know.
TEST(KitFunctions, GameWithoutTheKitGoesToTheCore) {
    KitFixture f(false, false);
    EXPECT_EQ(
        f.run("Camera.setMode(P1, 'free')"),
        "error: snippet:1: Camera.setMode: expected one of \"third_person\", \"first_person\", "
        "\"shoulder\", \"top_down\", \"fixed\", \"side_scroller\", \"flat\"");
    // No native ran although the host has them, so the world's kits decide, not what was
    // installed.
    EXPECT_TRUE(f.calls.empty());
    EXPECT_EQ(f.run("Camera.setMode(P1, 'flat')"), "");
    EXPECT_EQ(mw::camera_mode_override(f.world, f.ana), (mw::CameraModeValue{6, false}));
}

TEST(KitFunctions, ClientFrontsAndTheNativeHalf) {
    KitFixture f(true);
    // The client's own setMode passes through the kit's front to the core's client form.
    EXPECT_EQ(f.run("Camera.setMode('first_person')"), "");
    // The client form names no player and writes the world's own camera; first_person is place 1
    // in the core's list.
    EXPECT_EQ(f.world.camera.mode_override, 1);
    EXPECT_EQ(f.run("Camera.setMode(P1, 'free')"),
              "error: snippet:1: Camera.setMode is only available on the server");
    EXPECT_EQ(f.run("Camera.setBackground({{image = 'images/a.png', factor = 0.5, repeat_x = "
                    "true}, {image = 'stock:s/b'}})"),
              "");
    // Each layer is flattened to image, factor and repeat_x in that order; the second layer shows
    // the defaults, 0 and false.
    EXPECT_EQ(f.calls, std::vector<std::string>{
                           "setBackground [L[L[\"images/a.png\", F0.5, true], L[\"stock:s/b\", "
                           "I0, false]]]"});
    // Here nil is accepted and means the same as an empty list of layers.
    EXPECT_EQ(f.run("Camera.setBackground(nil)"), "");
    EXPECT_EQ(f.calls, std::vector<std::string>{"setBackground [L[]]"});
    EXPECT_EQ(f.run("local p = Camera.screenToWorld(P1, 3, 4) return p.X, p.Z"), "3 | 4");
    // Layers are counted from 1 in the messages. The last two cases have good numbers, so they
    // pass the front and fail where the arguments are turned into values for the kit.
    const std::vector<Case> refused = {
        {"Camera.setBackground(5)",
         "error: Camera.setBackground: layers must be a list of tables, got number"},
        {"Camera.setBackground({5})",
         "error: Camera.setBackground: layer 1 must be a table with an image"},
        {"Camera.setBackground({{image = 'a'}, {factor = 1}})",
         "error: Camera.setBackground: layer 2 has no image"},
        {"Camera.setBackground({{image = 3}})",
         "error: Camera.setBackground: layer 1's image must be text, got number"},
        {"Camera.setBackground({{image = 'a', factor = 'x'}})",
         "error: Camera.setBackground: layer 1's factor must be a number, got string"},
        {"Camera.setBackground({{image = 'a', repeat_x = 1}})",
         "error: Camera.setBackground: layer 1's repeat_x must be true or false, got number"},
        {"Camera.screenToWorld(nil, 1, 2)",
         "error: snippet:1: Camera.screenToWorld: a kit can't take nil"},
        {"Camera.screenToWorld(function() end, 1, 2)",
         "error: snippet:1: Camera.screenToWorld: a kit can't take function"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(f.run(c.source), c.expected) << c.source;
        // The layers are all checked before the native is called, so a good first layer followed
        // by a bad second one sends nothing.
        EXPECT_TRUE(f.calls.empty()) << c.source;
    }
    // The empty list is fine for the front, so this refusal can only come from the native half,
    // which finds no world outside a run.
    EXPECT_EQ(
        f.eval_outside("Camera.setBackground({})"),
        "error: snippet:1: Camera.setBackground: the world is only available while the host runs");
}

// Uses the host as the base fixture makes it, without recording natives. Functions for one side
// exist on both, so a script on the wrong side gets a refusal that explains itself instead of a
// call on nil.
TEST(KitFunctions, BuiltInFrontsInstallOnBothSides) {
    for (bool client : {false, true}) {
        testing::EvalFixture f(testing::deterministic_config(), client);
        EXPECT_EQ(f.eval("return type(Camera.setBackground), type(Camera.screenToWorld), "
                         "type(Camera.setMode)"),
                  "function | function | function");
    }
}

TEST(KitFunctions, AFailedInstallFailsTheHost) {
    // Gives a kit "demo" with one function, "extra", in the named table. The front is a Luau chunk
    // that has to return the function to install.
    auto with_front = [](std::string table, std::string front) {
        mb::KitScriptFunction function{std::move(table), "extra", std::move(front), {}, 1};
        return std::vector<NamedKitFunction>{{"demo", function}};
    };
    struct InstallCase {
        std::vector<NamedKitFunction> functions;
        const char* error;
    };
    // The fronts fail in four ways: a result that is no function, a table that does not exist, a
    // chunk that does not compile and one that raises. Level 0 in error('no', 0) adds no position,
    // so the message is bare.
    const std::vector<InstallCase> cases = {
        {with_front("Camera", "return 5"),
         "create the script VM: Camera.extra: the kit's front must return a function, got "
         "number"},
        {with_front("Nope", "return function() end"),
         "create the script VM: Nope: expected a table, got nil"},
        {with_front("Camera", "return function("),
         "create the script VM: @kit/demo/Camera.extra:1: Expected identifier when parsing "
         "variable name, got <eof>"},
        {with_front("Camera", "error('no', 0)"), "create the script VM: no"},
    };
    for (const auto& c : cases) {
        auto made =
            create_script_host_with_kits(testing::deterministic_config(), true, c.functions);
        // Has to stop the test here, since the next line reads the error, which exists only when
        // creation failed.
        ASSERT_FALSE(made);
        EXPECT_EQ(made.error().to_string(), c.error);
    }
    // A function whose kit has no front yet is left out; the table keeps what it had.
    auto made = create_script_host_with_kits(testing::deterministic_config(), true,
                                             with_front("Camera", ""));
    ASSERT_TRUE(made);
}

}  // namespace
}  // namespace dravo::script
