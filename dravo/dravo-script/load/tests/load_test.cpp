// Loading: selection and order, module keys, compile failures that change nothing, top-level
// failures, the definition window and the built-in modules.

#include "dravo/dravo-script/load/load.h"

#include <gtest/gtest.h>

#include "dravo/dravo-script/load/std_modules.h"
#include "dravo/dravo-script/tests/host_fixture.h"

namespace dravo::script {
namespace {

using package::Script;
using package::Side;
using testing::HostFixture;

// load_scripts returns an empty optional after a clean load; this turns it into an empty vector,
// so tests can check size and elements directly.
std::vector<ScriptError> load(HostFixture& f, const std::vector<Script>& scripts) {
    auto errors = load_scripts(f.host, scripts, f.world);
    return errors ? *errors : std::vector<ScriptError>{};
}

std::vector<std::string> script_names(const ScriptHost& host) {
    std::vector<std::string> names;
    for (const LoadedScript& script : host.scripts) names.push_back(script.name);
    return names;
}

// Bytewise order puts "a2" before "a_b", because '2' is 0x32 and '_' is 0x5F. The client script is
// left out, and the shared one logs nothing because no script requires it.
TEST(LoadScripts, SideAndSharedScriptsSortBytewiseAndSharedOnlyEnterTheModuleTable) {
    HostFixture f;
    auto errors = load(f, {{Side::Server, "b", "log('b')"},
                           {Side::Server, "zone", "log('zone')"},
                           {Side::Server, "a_b", "log('a_b')"},
                           {Side::Server, "a2", "log('a2')"},
                           {Side::Shared, "c", "log('c') return {}"},
                           {Side::Client, "hud", "log('hud')"}});
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(script_names(f.host), (std::vector<std::string>{"a2", "a_b", "b", "zone"}));
    EXPECT_EQ(f.take_log(), (std::vector<std::string>{"a2: a2", "a_b: a_b", "b: b", "zone: zone"}));
    ASSERT_TRUE(f.host.state->modules.contains("c"));
    // Still pending means that the chunk was compiled and entered but has not run.
    EXPECT_TRUE(std::holds_alternative<ModulePending>(f.host.state->modules.at("c")));
    for (const Script& module : std_library_modules()) {
        EXPECT_TRUE(f.host.state->modules.contains(module.path)) << module.path;
    }
}

// The scripts are given as hud, then app, yet app logs first: the order comes from the names, not
// from the input. The server script neither runs nor appears in the host's list.
TEST(LoadScripts, ClientHostTakesClientAndSharedScripts) {
    HostFixture f(testing::deterministic_config(), true);
    load(f, {{Side::Server, "main", "log('server')"},
             {Side::Client, "hud", "log('client')"},
             {Side::Shared, "util", "return { side = 'shared' }"},
             {Side::Client, "app", "log(require('shared/util').side)"}});
    EXPECT_EQ(script_names(f.host), (std::vector<std::string>{"app", "hud"}));
    EXPECT_EQ(f.take_log(), (std::vector<std::string>{"app: shared", "hud: client"}));
}

TEST(LoadScripts, CompileFailuresAreAllReportedAndTheRunningLoadStays) {
    HostFixture f;
    // This first load leaves a repeating task behind, whose log line at the end proves that the
    // failed load did not disturb it.
    ASSERT_TRUE(
        load(f, {{Side::Server, "old", "task.every(1/30, function() log('tick') end)"}}).empty());
    // Two of the three scripts are broken and both must be reported. Script b compiles, but must
    // not run, since one failure stops the whole load.
    auto errors = load(f, {{Side::Server, "a", "local x ="},
                           {Side::Shared, "lib", "return {"},
                           {Side::Server, "b", "log('never')"}});
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].script, "a");
    EXPECT_EQ(errors[0].kind, ScriptErrorKind::Compile);
    EXPECT_TRUE(errors[0].message.starts_with("a:1: ")) << errors[0].message;
    // Errors name a shared script with its "shared/" prefix, although its key in the module table
    // is the bare name.
    EXPECT_EQ(errors[1].script, "shared/lib");
    EXPECT_TRUE(errors[1].message.starts_with("shared/lib:1: ")) << errors[1].message;
    EXPECT_EQ(script_names(f.host), std::vector<std::string>{"old"});
    f.step();
    EXPECT_EQ(f.take_log(), std::vector<std::string>{"old: tick"});
}

// Script b stands between one that raises and one that loops until the CPU budget stops it, so its
// log line shows that a's failure did not end the load.
TEST(LoadScripts, TopLevelFailuresComeBackAndLaterScriptsStillRun) {
    HostFixture f;
    auto errors = load(f, {{Side::Server, "a", "error('boom')"},
                           {Side::Server, "b", "log('b runs')"},
                           {Side::Server, "c", "while true do end"}});
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], (ScriptError{"a", "a:1: boom", ScriptErrorKind::Runtime}));
    EXPECT_EQ(errors[1], (ScriptError{"c", "c:1: cpu budget exceeded", ScriptErrorKind::Timeout}));
    EXPECT_EQ(f.take_log(), std::vector<std::string>{"b: b runs"});
    // Top-level failures are handed to the caller only; adding them to the host's errors too would
    // report them twice.
    EXPECT_TRUE(f.host.errors.empty());
}

TEST(LoadScripts, DefinitionsAfterAWaitFailOutsideTheLoad) {
    HostFixture f;
    // The wait suspends the script during its top-level code, so the load ends cleanly and
    // World.system is reached only after the definition window has closed.
    auto errors = load(f, {{Side::Server, "late",
                            "task.wait(1) World.system('s', {'Transform'}, function() end)"}});
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(f.host.state->loading);
    // Thirty steps of 1/30 second make up the one second of the wait, so the script resumes within
    // them and its error lands in the host's errors.
    f.step(30);
    auto later = f.take_errors();
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].message,
              "late:1: World.system: definitions are allowed only while scripts load\n"
              "stack traceback:\n\t[C]: in function 'system'\n\tlate:1: in function <late:1>");
}

TEST(LoadScripts, ALoadEmptiesTheQueueHandlersAndModules) {
    HostFixture f;
    load(f, {{Side::Server, "a", "task.every(1/30, function() log('old') end)"},
             {Side::Shared, "m", "log('m ran') return 1"}});
    // An answer is planted by hand so that the check below can tell whether the next load empties
    // this queue.
    f.host.state->waiting_answers.push_back({"blk", 1, {}, 0});
    // Module m is not part of this load, so b's require raises. That error comes back from `load`
    // and is ignored here, which is why the host's own error list is expected to be empty.
    load(f, {{Side::Server, "b", "log(require('shared/m'))"}});
    EXPECT_TRUE(f.host.state->waiting_answers.empty());
    EXPECT_FALSE(f.host.state->modules.contains("m"));
    EXPECT_EQ(f.take_log(), std::vector<std::string>{});
    // A step gives the first load's repeating task its chance to run; no "old" line may appear.
    f.step();
    EXPECT_EQ(f.take_log(), std::vector<std::string>{});
    auto errors = f.take_errors();
    EXPECT_TRUE(errors.empty());
}

// Script a sorts first, so its require runs the module, which logs under its own name. Script b
// then gets the kept value without a second "once".
TEST(LoadScripts, SharedModuleRunsOnceInsideItsFirstRequirer) {
    HostFixture f;
    auto errors = load(f, {{Side::Server, "a", "log(require('shared/count').n)"},
                           {Side::Server, "b", "log(require('shared/count').n)"},
                           {Side::Shared, "count", "log('once') return { n = 7 }"}});
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(f.take_log(), (std::vector<std::string>{"shared/count: once", "a: 7", "b: 7"}));
}

TEST(StdSignals, EmitRunsEveryHandlerAndRaisesTheFirstError) {
    HostFixture f;
    // The first emit calls all four handlers: two raise, "second" and "once" log, and then pcall
    // receives "first 1", not "third". By the second emit `off` has removed one logging handler
    // and the other has had its single call, so nothing more is logged.
    auto errors = load(f, {{Side::Server, "main", R"(
        local Signals = require("@std/signals")
        Signals.on("hit", function(n) error("first " .. n, 0) end)
        local off = Signals.on("hit", function(n) log("second", n) end)
        Signals.on("hit", function(n) error("third", 0) end)
        Signals.once("hit", function(n) log("once", n) end)
        Signals.emit("nobody")
        local ok, err = pcall(Signals.emit, "hit", 1)
        log(ok, err)
        off()
        pcall(Signals.emit, "hit", 2)
        local ok2, err2 = pcall(Signals.on, 5, print)
        log(err2)
        local s = Signals.new()
        s:on(function(v) log("own", v) end)
        s:emit("x")
        -- The module and the signals' shared methods are out of any script's reach.
        log(getmetatable(s), pcall(function() Signals.emit = print end))
    )"}});
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].message);
    EXPECT_EQ(f.take_log(), (std::vector<std::string>{
                                "main: second 1", "main: once 1", "main: false first 1",
                                "main: signals: the name must be a string", "main: own x",
                                "main: locked false main:18: attempt to modify a readonly table"}));
}

TEST(StdModules, TheLibraryModulesCompileAndKeepCrLf) {
    std::vector<std::string> names;
    for (const Script& module : std_library_modules()) {
        names.push_back(module.path);
        EXPECT_EQ(module.side, Side::Shared);
        // The embedded texts must keep their CR LF line ends; a build step that normalised them
        // would fail here.
        EXPECT_NE(module.source.find("\r\n"), std::string::npos) << module.path;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"@std/chat", "@std/hotbar", "@std/signals",
                                               "@std/trading_players", "@std/trading_window"}));
    HostFixture f;
    std::vector<std::string> blocks;
    // With no scripts and no blocks given, only the five library modules are left to compile,
    // since every load includes them.
    auto compiled = compile_scripts(f.host, {}, blocks);
    ASSERT_TRUE(compiled) << compiled.error()[0].message;
    ASSERT_EQ(compiled->size(), 5u);
    EXPECT_EQ((*compiled)[0].name, "@std/chat");
}

TEST(StdModules, EngineUiModulesCompileForTheBlocksTheGameUses) {
    // The block names must be the same on both sides; a block with a UI module on one side only
    // would fail one of the two passes.
    for (bool client : {false, true}) {
        std::vector<std::string> names;
        for (const StdUiModule& module : std_ui_modules(client)) {
            names.push_back(module.block);
            EXPECT_EQ(module.script.path, "@std/" + module.block);
            EXPECT_NE(module.script.source.find("\r\n"), std::string::npos) << module.block;
        }
        EXPECT_EQ(names, (std::vector<std::string>{"build", "crafting", "emotes", "leaderboards",
                                                   "lobby", "pets", "progression", "puzzles",
                                                   "quests", "trading", "npcs", "rpg"}));
        HostFixture f(testing::deterministic_config(), client);
        // The quests block has a UI module and chat has none, so the count is 5 library modules
        // plus 1, which is 6.
        std::vector<std::string> blocks = {"quests", "chat"};
        auto compiled = compile_scripts(f.host, {}, blocks);
        ASSERT_TRUE(compiled) << compiled.error()[0].message;
        ASSERT_EQ(compiled->size(), 6u);
        EXPECT_EQ(compiled->back().name, "@std/quests");
        // Eleven of the twelve blocks are named, npcs being left out, so the count is 5 + 11 = 16.
        // The UI modules follow the library ones, with rpg last.
        blocks = {"build",       "crafting", "emotes", "leaderboards", "lobby", "pets",
                  "progression", "puzzles",  "quests", "trading",      "rpg"};
        compiled = compile_scripts(f.host, {}, blocks);
        ASSERT_TRUE(compiled) << compiled.error()[0].message;
        EXPECT_EQ(compiled->size(), 16u);
        EXPECT_EQ(compiled->back().name, "@std/rpg");
    }
}

// The module's own failure passes through require unchanged and ends the script that asked for it,
// so the error is listed under main.
TEST(StdModules, ChatNeedsTheChatBlock) {
    HostFixture f;
    auto errors = load(f, {{Side::Server, "main", "require('@std/chat')"}});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].script, "main");
}

TEST(FinishDefinitions, RemovedNamesOnlyAfterACleanLoad) {
    struct Case {
        bool clean;
        std::vector<std::string> removed;
        std::set<std::string, std::less<>> now_after;
    };
    // Before the load Old, Kept and Gone were declared, and now Kept and New. A clean load reports
    // Gone and Old as removed. After a failed one nothing is removed and all four names stay in
    // defined_now, so a later clean load can still find the two that went missing.
    for (const Case& c : {Case{true, {"Gone", "Old"}, {"Kept", "New"}},
                          Case{false, {}, {"Gone", "Kept", "New", "Old"}}}) {
        ScriptComponents components;
        components.defined_before = {"Old", "Kept", "Gone"};
        components.defined_now = {"Kept", "New"};
        components.previous_names = components.defined_before;
        components.changed_components = {"Kept"};
        auto [changed, removed] = finish_definitions(components, c.clean);
        // Changed components are reported in both cases, unlike removed ones.
        EXPECT_EQ(changed, std::vector<std::string>{"Kept"});
        EXPECT_EQ(removed, c.removed);
        EXPECT_EQ(components.defined_now, c.now_after);
        // The working sets must be empty afterwards, or the next load would compare its
        // definitions with stale names.
        EXPECT_TRUE(components.defined_before.empty());
        EXPECT_FALSE(components.previous_names);
        EXPECT_TRUE(components.changed_components.empty());
    }
}

}  // namespace
}  // namespace dravo::script
