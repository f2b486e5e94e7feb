// Reload: a failed compile keeps the old scripts, top-level errors keep the new ones, schema
// notes, and components no longer declared taken off the entities.

#include "dravo/dravo-script/load/reload.h"

#include <gtest/gtest.h>

#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/host/step.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"

namespace dravo::script {
namespace {

using package::Side;
using testing::HostFixture;

struct ReloadFixture : HostFixture {
    explicit ReloadFixture(bool client = false)
        : HostFixture(testing::deterministic_config(), client) {}
    std::vector<std::string> tick() {
        ++world.tick;
        return step_scripts(host, world, {}, {}).log_lines;
    }
};

const char* k_ticker = "task.every(1/30, function() log('old') end)";

TEST(ReloadScripts, ATextChangeReplacesTheScriptsWithoutNotes) {
    ReloadFixture f;
    ASSERT_FALSE(load_scripts(
        f.host, std::vector<package::Script>{{Side::Server, "main", k_ticker}}, f.world));
    auto outcome =
        reload_scripts(f.host,
                       std::vector<package::Script>{
                           {Side::Server, "main", "task.every(1/30, function() log('new') end)"}},
                       f.world);
    ASSERT_TRUE(std::holds_alternative<reload::Reloaded>(outcome));
    EXPECT_TRUE(std::get<reload::Reloaded>(outcome).notes.empty());
    EXPECT_EQ(f.tick(), std::vector<std::string>{"main: new"});
    EXPECT_EQ(f.world.script_loads, 2u);
}

TEST(ReloadScripts, ASyntaxErrorFailsAndTheOldScriptsKeepRunning) {
    ReloadFixture f;
    ASSERT_FALSE(load_scripts(
        f.host, std::vector<package::Script>{{Side::Server, "main", k_ticker}}, f.world));
    f.host.state->script_components.defined_now = {"Score"};
    auto outcome = reload_scripts(
        f.host, std::vector<package::Script>{{Side::Server, "main", "local = 1"}}, f.world);
    ASSERT_TRUE(std::holds_alternative<reload::Failed>(outcome));
    EXPECT_EQ(std::get<reload::Failed>(outcome).errors.at(0).kind, ScriptErrorKind::Compile);
    EXPECT_EQ(f.tick(), std::vector<std::string>{"main: old"});
    EXPECT_EQ(f.host.state->script_components.defined_now.count("Score"), 1u);
}

TEST(ReloadScripts, TopLevelErrorsKeepTheNewScripts) {
    ReloadFixture f;
    ASSERT_FALSE(load_scripts(
        f.host, std::vector<package::Script>{{Side::Server, "main", k_ticker}}, f.world));
    auto outcome =
        reload_scripts(f.host,
                       std::vector<package::Script>{
                           {Side::Server, "a", "error('top', 0)"},
                           {Side::Server, "b", "task.every(1/30, function() log('b') end)"}},
                       f.world);
    ASSERT_TRUE(std::holds_alternative<reload::RanWithErrors>(outcome));
    auto errors = std::get<reload::RanWithErrors>(outcome).errors;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], (ScriptError{"a", "top", ScriptErrorKind::Runtime}));
    EXPECT_EQ(f.tick(), std::vector<std::string>{"b: b"});
}

TEST(ReloadScripts, ComponentsNoLongerDeclaredLeaveEveryEntity) {
    for (bool client : {false, true}) {
        ReloadFixture f(client);
        Side side = client ? Side::Client : Side::Server;
        auto kind =
            morva::world::register_component(f.world.registry, {"Gone", {}, true}, std::nullopt);
        ASSERT_TRUE(kind);
        auto spawned =
            morva::world::apply_world_op(f.world, morva::world::op::Spawn{{{*kind, {}}}});
        ASSERT_TRUE(spawned && *spawned);
        ASSERT_FALSE(
            load_scripts(f.host, std::vector<package::Script>{{side, "main", ""}}, f.world));
        f.host.state->script_components.defined_now = {"Gone"};
        auto outcome =
            reload_scripts(f.host, std::vector<package::Script>{{side, "main", ""}}, f.world);
        ASSERT_TRUE(std::holds_alternative<reload::Reloaded>(outcome));
        std::vector<morva::world::KindIndex> kinds{*kind};
        // A replicated kind stays on a client's entities.
        EXPECT_EQ(morva::world::query_ids(f.world, kinds).size(), client ? 1u : 0u) << client;
    }
}

TEST(ReloadScripts, ChangedComponentDeclarationsGiveSchemaNotes) {
    ReloadFixture f;
    ASSERT_FALSE(
        load_scripts(f.host,
                     std::vector<package::Script>{
                         {Side::Server, "main", "World.component('Score', { points = 0 })"}},
                     f.world));
    for (auto [source, errors] :
         {std::pair{"World.component('Score', { points = 0, bonus = 0 })", false},
          std::pair{"World.component('Score', { points = 0 }) error('late', 0)", true}}) {
        auto outcome = reload_scripts(
            f.host, std::vector<package::Script>{{Side::Server, "main", source}}, f.world);
        if (!errors) {
            ASSERT_TRUE(std::holds_alternative<reload::Reloaded>(outcome));
            EXPECT_EQ(std::get<reload::Reloaded>(outcome).notes,
                      std::vector<std::string>{"Score: schema changed, values reset"});
        } else {
            ASSERT_TRUE(std::holds_alternative<reload::RanWithErrors>(outcome));
            EXPECT_EQ(f.tick(), std::vector<std::string>{"Score: schema changed, values reset"});
        }
    }
}

}  // namespace
}  // namespace dravo::script
