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
    explicit ReloadFixture(bool client = false,
                           ScriptHostConfig config = testing::deterministic_config())
        : HostFixture(config, client) {}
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

// What only the old scripts held goes at a reload, before the new scripts run: top-level locals
// of 6 MiB in a script and a module, held by a waiting task, a repeating task and the module's
// value, loaded 60 times within the 64 MiB limit, load every time, and each new load starts on
// a heap that holds none of the old lists.
TEST(ReloadScripts, WhatTheOldScriptsMadeIsFreedAtEveryReload) {
    ScriptHostConfig config = testing::deterministic_config();
    config.cpu_budget_ms = 1000;
    ReloadFixture f(false, config);
    const std::string lists =
        "local lists = {}\n"
        "for i = 1, 12 do lists[i] = table.create(65536, i) end\n";
    const auto scripts = [&](int load) {
        return std::vector<package::Script>{
            {Side::Server, "main",
             "-- load " + std::to_string(load) + "\n" + "log(gcinfo())\n" + lists +
                 "task.spawn(function() while true do task.wait(1) local n = #lists end end)\n"
                 "task.every(1, function() local n = #lists end)\n"
                 "local held = require('shared/keep')\n"},
            {Side::Shared, "keep", lists + "return { lists = lists }\n"}};
    };
    ASSERT_FALSE(load_scripts(f.host, scripts(0), f.world));
    double most = 0;
    for (int load = 1; load <= 60; ++load) {
        f.host.state->log_lines.clear();
        auto outcome = reload_scripts(f.host, scripts(load), f.world);
        ASSERT_TRUE(std::holds_alternative<reload::Reloaded>(outcome))
            << "load " << load << ": "
            << (std::holds_alternative<reload::RanWithErrors>(outcome)
                    ? std::get<reload::RanWithErrors>(outcome).errors.at(0).message
                    : "");
        ASSERT_FALSE(f.host.state->log_lines.empty());
        const std::string& line = f.host.state->log_lines.front();
        most = std::max(most, std::stod(line.substr(line.find(' ') + 1)));
        f.tick();
    }
    // In KiB: the state's own, not the 2 x 6 MiB of the old load.
    EXPECT_LT(most, 4096) << "KiB";
}

}  // namespace
}  // namespace dravo::script

namespace dravo::script {
namespace {

// The first figure a load logs (gcinfo at its first line, in KiB), and what it made.
struct LoadReading {
    double start_kib = 0;
    std::vector<std::string> lines;
    std::vector<ScriptError> errors;
};

LoadReading reload_and_read(ReloadFixture& f, const std::vector<package::Script>& scripts) {
    f.host.state->log_lines.clear();
    LoadReading reading;
    auto outcome = reload_scripts(f.host, scripts, f.world);
    if (auto* ran = std::get_if<reload::RanWithErrors>(&outcome)) reading.errors = ran->errors;
    if (auto* failed = std::get_if<reload::Failed>(&outcome)) reading.errors = failed->errors;
    reading.lines = f.host.state->log_lines;
    if (!reading.lines.empty()) {
        const std::string& line = reading.lines.front();
        reading.start_kib = std::stod(line.substr(line.find(' ') + 1));
    }
    return reading;
}

}  // namespace

// A script that keeps 1 MiB lists until the limit stops it, saved again and again: every load
// starts on a heap without the lists of the load before, fills to the limit, and a load that
// then makes small tables and a task finds the room for them.
TEST(ReloadScripts, EveryLoadAfterAFillToTheLimitStartsOnAnEmptyHeap) {
    ScriptHostConfig config = testing::deterministic_config();
    config.cpu_budget_ms = 1000;
    ReloadFixture f(false, config);
    const auto fill = [](int load) {
        return std::vector<package::Script>{
            {Side::Server, "main",
             "-- load " + std::to_string(load) +
                 "\nlog(gcinfo())\n"
                 "local lists = {}\n"
                 "local ok = pcall(function()\n"
                 "  while true do lists[#lists + 1] = table.create(131072) end\n"
                 "end)\n"
                 "log('lists', #lists)\n"
                 "while true do lists[#lists + 1] = table.create(131072) end\n"}};
    };
    ASSERT_FALSE(load_scripts(f.host, fill(0), f.world).value_or(std::vector<ScriptError>{}).empty());
    for (int load = 1; load <= 8; ++load) {
        LoadReading reading = reload_and_read(f, fill(load));
        ASSERT_EQ(reading.lines.size(), 2u) << "load " << load;
        EXPECT_LT(reading.start_kib, 4096) << "load " << load;
        // 1 MiB each, to the brim of 64 MiB.
        EXPECT_GE(std::stoi(reading.lines[1].substr(reading.lines[1].rfind(' ') + 1)), 56)
            << "load " << load;
        ASSERT_EQ(reading.errors.size(), 1u) << "load " << load;
        EXPECT_EQ(reading.errors[0].kind, ScriptErrorKind::Memory) << reading.errors[0].message;
        f.tick();
    }
    LoadReading small = reload_and_read(
        f, {{Side::Server, "main",
             "log(gcinfo())\n"
             "local kept = {}\n"
             "for i = 1, 10000 do kept[i] = {i} end\n"
             "task.spawn(function() log('spawned', #kept) end)\n"}});
    EXPECT_TRUE(small.errors.empty()) << small.errors.at(0).message;
    EXPECT_LT(small.start_kib, 4096);
    ASSERT_EQ(small.lines.size(), 2u);
    EXPECT_EQ(small.lines[1], "main: spawned 10000");
}

// A task that captures a top-level local holds the old load's lists only while that load runs:
// whatever the count of reloads, each load starts without them, for lists of 100 KiB and of
// 12 MiB alike.
TEST(ReloadScripts, ATaskCapturingATopLevelLocalFreesItAtEveryReload) {
    ScriptHostConfig config = testing::deterministic_config();
    config.cpu_budget_ms = 1000;
    for (int entries : {1024, 131072}) {
        ReloadFixture f(false, config);
        const auto scripts = [&](int load) {
            return std::vector<package::Script>{
                {Side::Server, "main",
                 "-- load " + std::to_string(load) + "\nlog(gcinfo())\n" +
                     "local lists = {}\n"
                     "for i = 1, 12 do lists[i] = table.create(" + std::to_string(entries) +
                     ", i) end\n"
                     "task.spawn(function() while true do task.wait() local n = #lists end end)\n"}};
        };
        ASSERT_FALSE(load_scripts(f.host, scripts(0), f.world));
        double most = 0;
        for (int load = 1; load <= 20; ++load) {
            LoadReading reading = reload_and_read(f, scripts(load));
            ASSERT_TRUE(reading.errors.empty())
                << entries << " entries, load " << load << ": " << reading.errors[0].message;
            most = std::max(most, reading.start_kib);
            // The task's loop runs often enough for the JIT to compile it.
            for (int t = 0; t < 40; ++t) f.tick();
        }
        // In KiB: the state's own, without one list of the old load.
        EXPECT_LT(most, 400 + entries * 8 / 1024) << entries << " entries";
    }
}

}  // namespace dravo::script
