// require of shared and built-in modules, and the refusals of every other name.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dravo/dravo-script/tests/host_fixture.h"

namespace dravo::script {
namespace {

using ::testing::ElementsAre;
using testing::HostFixture;

// Each case loads a script named main that requires one name under pcall. It logs the success
// flag, then the value's type or the error text, and that line is matched with its "main: "
// prefix.
TEST(Require, NamesThatResolveAndNamesThatDoNot) {
    HostFixture f;
    // The first argument is the key in the host's module map and the second is the path scripts
    // require and that prefixes the module's log lines. For shared modules the two differ: "score"
    // against "shared/score".
    f.add_module_source("score", "shared/score", "log('ran') return {points = 3}");
    f.add_module_source("@std/signals", "@std/signals", "return {}");
    f.add_module_source("@std/build", "@std/build", "return {}");
    f.host.state->modules.erase("@std/build");  // engine-UI modules are scripts, not modules
    // There are three kinds of refusal. A known prefix without an entry gives "no such module", a
    // name without a known prefix gives the list of prefixes, and "@blocks/" names the missing
    // block. That block name is whatever follows the prefix, so "@blocks/" alone ends in a space.
    // Prefixes are case-sensitive, as "Shared/score" shows.
    struct Case {
        const char* name;
        const char* result;
    } cases[] = {
        {"shared/score", "true table"},
        {"shared/score.luau", "false require(\"shared/score.luau\"): no such module"},
        {"shared/", "false require(\"shared/\"): no such module"},
        {"shared/a/score", "false require(\"shared/a/score\"): no such module"},
        {"@std/signals", "true table"},
        {"@std/build", "false require(\"@std/build\"): no such module"},
        {"score",
         "false require(\"score\"): only \"shared/<name>\", \"@std/<name>\" and "
         "\"@blocks/<name>\" modules can be required"},
        {"./score",
         "false require(\"./score\"): only \"shared/<name>\", \"@std/<name>\" and "
         "\"@blocks/<name>\" modules can be required"},
        {"Shared/score",
         "false require(\"Shared/score\"): only \"shared/<name>\", "
         "\"@std/<name>\" and \"@blocks/<name>\" modules can be required"},
        {"@blocks/", "false require(\"@blocks/\"): the world has no block "},
        {"@blocks/chat", "false require(\"@blocks/chat\"): the world has no block chat"},
    };
    for (const Case& c : cases) {
        // The name is pasted into a single-quoted Luau string, so a new case must not contain a
        // quote or a backslash. A table is logged by type because its printed form holds an
        // address.
        f.load({{"main", std::string("local ok, v = pcall(require, '") + c.name +
                             "') log(ok, if ok then type(v) else v)"}});
        EXPECT_THAT(f.take_log(), ::testing::Contains(std::string("main: ") + c.result)) << c.name;
    }
    // Three were added and one erased. A refused name must leave no entry behind, or the count
    // would exceed 2.
    EXPECT_EQ(f.host.state->modules.size(), 2u);
}

// A module runs once and every script gets the same value; the engine's own modules are frozen,
// so no script can change them for the others, while a game's shared modules stay its own.
TEST(Require, ModulesRunOnceAndAreShared) {
    HostFixture f;
    f.add_module_source("@std/signals", "@std/signals", "log('ran') return {count = 0}");
    f.add_module_source("counter", "shared/counter", "return {count = 0}");
    // This module returns nothing, yet it logs once for two requires, so a nil result counts as a
    // finished run too.
    f.add_module_source("none", "shared/none", "log('none ran')");
    auto errors = f.load({{"a", R"(
                              local s = require('@std/signals')
                              log(pcall(function() s.count += 1 end))
                              require('shared/counter').count += 1
                          )"},
                          {"b", R"(
                              log(require('@std/signals').count, require('@std/signals') == require('@std/signals'))
                              log(require('shared/counter').count)
                              log(require('shared/none'), require('shared/none'))
                          )"}});
    EXPECT_THAT(errors, ElementsAre());
    EXPECT_THAT(f.take_log(),
                ElementsAre("@std/signals: ran", "a: false a:3: attempt to modify a readonly table",
                            "b: 0 true", "b: 1", "shared/none: none ran", "b: nil nil"));
}

TEST(Require, FailedModulesRunAgainAndCyclesAreRefused) {
    HostFixture f;
    // The counter is a global on purpose: it survives the failed run, so the second run sees 2 and
    // succeeds. A local would start at 1 each time and fail forever. Level 0 in error() keeps the
    // position out of the message.
    f.add_module_source("flaky", "shared/flaky", R"(
        runs = (runs or 0) + 1
        log('try', runs)
        if runs == 1 then error('first run fails', 0) end
        return runs
    )");
    f.add_module_source("a", "shared/a", "return require('shared/b')");
    f.add_module_source("b", "shared/b", "return require('shared/a')");
    // A module that yields while it loads makes require fail. The extra parentheses around this
    // pcall below keep just the flag, so the error text is not pinned.
    f.add_module_source("waits", "shared/waits", "task.wait(1) return 1");
    auto errors = f.load({{"main", R"(
        log(pcall(require, 'shared/flaky'))
        log(pcall(require, 'shared/flaky'))
        log(pcall(require, 'shared/a'))
        log(pcall(require, 'shared/a'))
        log((pcall(require, 'shared/waits')))
    )"}});
    EXPECT_THAT(errors, ElementsAre());
    auto log = f.take_log();
    // Two lines come from flaky and five from main. The assertion stops the test before the
    // indexing below could run past the end.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[0], "shared/flaky: try 1");
    EXPECT_EQ(log[1], "main: false first run fails");
    EXPECT_EQ(log[2], "shared/flaky: try 2");
    EXPECT_EQ(log[3], "main: true 2");
    EXPECT_EQ(log[4], "main: false shared/b:1: require(\"shared/a\"): cyclic require");
    EXPECT_EQ(log[5], log[4]);  // a went back to waiting and runs (and fails) again
    EXPECT_EQ(log[6], "main: false");
    // A failed module must return to the pending state, since that is what lets a later require
    // run it again.
    EXPECT_TRUE(std::holds_alternative<ModulePending>(f.host.state->modules.at("a")));
    EXPECT_TRUE(std::holds_alternative<ModulePending>(f.host.state->modules.at("waits")));
}

TEST(Require, ModuleErrorsNameTheModule) {
    HostFixture f;
    f.add_module_source("broken", "shared/broken", "\nlocal x = nil + 1");
    f.load({{"main", "log(pcall(require, 'shared/broken'))"}});
    auto log = f.take_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], ::testing::StartsWith("main: false shared/broken:2: "));
}

}  // namespace
}  // namespace dravo::script
