// Block fronts: the module a front gives over the raw table, and its type stub in the type files.

#include "dravo/dravo-script/blocks/fronts.h"

#include <gtest/gtest.h>

#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "dravo/dravo-script/load/typedefs.h"
#include "morva/morva-blocks/blocks/runs/runs_block.h"
#include "morva/morva-world/new_world.h"

namespace dravo::script {
namespace {

struct RunsFixture : testing::HostFixture {
    RunsFixture() {
        morva::world::WorldOptions options;
        options.tick_hz = 30;
        auto made = morva::world::new_world(
            options, {morva::world::block_config_defaults(morva::blocks::declare_runs_block())},
            nullptr);
        if (!made) ADD_FAILURE() << made.error().to_string();
        world = std::move(*made);
        sync();
    }
};

TEST(BlockFronts, TheRunsFrontKeepsEveryRawMemberInASealedModule) {
    RunsFixture f;
    auto errors =
        load_scripts(f.host, std::vector<package::Script>{{package::Side::Server, "main", R"(
        local runs = require("@blocks/runs")
        local names = {}
        for name in runs do table.insert(names, name) end
        table.sort(names)
        log(table.concat(names, " "))
        log(require("@blocks/runs") == runs, pcall(function() runs.start = nil end))
        log(pcall(runs.lap, 1, 2, 3))
    )"}},
                     f.world);
    EXPECT_FALSE(errors) << (errors ? errors->front().message : "");
    auto lines = f.take_log();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "main: cancel cross elapsed finish lap nextGate onCancelled onFinished "
              "onLap onStarted running start");
    EXPECT_TRUE(lines[1].starts_with("main: true false ")) << lines[1];
    EXPECT_EQ(lines[2], "main: false runs.lap takes 2 arguments, got 3");
}

TEST(BlockFronts, TheTypeFileOfABlockWithAFrontIsItsStub) {
    RunsFixture f;
    auto files = block_module_typedefs(f.world);
    ASSERT_EQ(files.size(), 1u);
    auto front = block_front("runs");
    ASSERT_TRUE(front);
    EXPECT_EQ(files[0].second, front->stub);
    EXPECT_TRUE(
        files[0].second.starts_with("-- require(\"@blocks/runs\"). Generated; do not edit.\r\n"));
    EXPECT_NE(files[0].second.find("    finish: (player: Entity, course: string) -> number?,\r\n"),
              std::string::npos);
    EXPECT_FALSE(block_front("chat"));
}

TEST(BlockFronts, TheTutorialFrontAnswersCurrentWithTheIdAndStep) {
    testing::HostFixture f;
    std::string current;
    morva::blocks::BlockDescriptor tutorial;
    tutorial.name = "tutorial";
    auto player = [] {
        return std::vector<morva::blocks::ParamDecl>{
            {morva::schema::FieldType::entity(), "player"}};
    };
    tutorial.functions.push_back({morva::schema::FieldType::string(32), "current", player(),
                                  [&](morva::world::World&, auto) {
                                      return morva::blocks::BlockCallResult(
                                          morva::schema::Value::string(current));
                                  }});
    tutorial.functions.push_back(
        {morva::schema::FieldType::integer(0, 7), "step", player(), [](morva::world::World&, auto) {
             return morva::blocks::BlockCallResult(morva::schema::Value::integer(3));
         }});
    auto made =
        morva::world::new_world({}, {morva::world::block_config_defaults(tutorial)}, nullptr);
    ASSERT_TRUE(made);
    f.world = std::move(*made);
    const char* source = R"(
        local tutorial = require("@blocks/tutorial")
        task.every(1 / 30, function() log(tutorial.current(nil)) end)
    )";
    auto errors = load_scripts(
        f.host, std::vector<package::Script>{{package::Side::Server, "main", source}}, f.world);
    EXPECT_FALSE(errors) << (errors ? errors->front().message : "");
    f.step();
    current = "intro";
    f.step();
    EXPECT_EQ(f.take_log(), (std::vector<std::string>{"main: nil 0", "main: intro 3"}));
}

TEST(BlockFronts, ThePlacesFrontAnswersVisitsAndBounds) {
    testing::HostFixture f;
    std::string reason;
    morva::schema::ValueList corners;
    morva::blocks::BlockDescriptor places;
    places.name = "places";
    auto entity = [](const char* name) {
        return morva::blocks::ParamDecl{morva::schema::FieldType::entity(), name};
    };
    places.functions.push_back({morva::schema::FieldType::string(16),
                                "visit",
                                {entity("visitor"), entity("owner")},
                                [&](morva::world::World&, auto) {
                                    return morva::blocks::BlockCallResult(
                                        morva::schema::Value::string(reason));
                                }});
    places.functions.push_back(
        {morva::schema::FieldType::list(morva::schema::FieldType::vector3(), 2),
         "bounds",
         {entity("owner")},
         [&](morva::world::World&, auto) {
             return morva::blocks::BlockCallResult(morva::schema::Value::list(corners));
         }});
    auto made = morva::world::new_world({}, {morva::world::block_config_defaults(places)}, nullptr);
    ASSERT_TRUE(made);
    f.world = std::move(*made);
    const char* source = R"(
        local places = require("@blocks/places")
        task.every(1 / 30, function()
            local b = places.bounds(nil)
            log(places.visit(nil, nil))
            log(b and b.min.X, b and b.max.Y)
        end)
    )";
    auto errors = load_scripts(
        f.host, std::vector<package::Script>{{package::Side::Server, "main", source}}, f.world);
    EXPECT_FALSE(errors) << (errors ? errors->front().message : "");
    f.step();
    reason = "locked";
    corners = {morva::schema::Value::vec3(1, 2, 3), morva::schema::Value::vec3(4, 5, 6)};
    f.step();
    EXPECT_EQ(f.take_log(), (std::vector<std::string>{"main: true nil", "main: nil nil",
                                                      "main: false locked", "main: 1 5"}));
}

TEST(BlockFronts, AFrontThatGivesNoTableFailsTheRequire) {
    RunsFixture f;
    auto result = load_front(*f.host.lua, "runs", "return 5", luau::Value(luau::Nil{}));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "@blocks/runs: the front must return a table, got number");
}

// The compile of a front is the host's: it counts in the state's excluded time, so neither a
// deadline nor the requiring script's use of its budget meets it. The state has no memory
// limit, so the collector's steps never add to that time here.
TEST(BlockFronts, CompilingAFrontIsTheHostsWorkNotTheRequiringScripts) {
    auto state = luau::State::create({});
    ASSERT_TRUE(state) << state.error().to_string();
    auto raw = (*state)->run("return {}", "raw");
    ASSERT_TRUE(raw && raw->size() == 1);
    auto front = block_front("runs");
    ASSERT_TRUE(front);
    EXPECT_EQ((*state)->excluded_time(), std::chrono::nanoseconds{0});
    auto module = load_front(**state, "runs", front->source, raw->front());
    ASSERT_TRUE(module) << module.error().message;
    EXPECT_GT((*state)->excluded_time(), std::chrono::nanoseconds{0});
}

}  // namespace
}  // namespace dravo::script
