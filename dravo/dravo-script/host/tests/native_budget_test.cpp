// A script's CPU budget holds over what its natives do with what it hands them: a
// long text checked, a table walked, is spent from the budget before the native does it, and
// the spend is a budget check of its own. So a script past its budget is stopped inside the
// call with the budget's Timeout, even where no check of the script's own follows the calls
// (straight-line calls, or a loop of constant bounds, before the task ends) and even where the
// call is caught by pcall. Each case hands a MiB of 4-byte letters (or a list of 2^18 items) to
// a native 20 times in one task; a later task logs how many of the calls returned. On the
// deterministic clock a MiB checked counts as some 2 ms, so a budget of 5 ms lets two calls
// through; on the thread's clock the real work ends it about as soon.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/players/joins.h"

namespace dravo::script {
namespace {

const std::string k_manifest = R"(
[blocks.chat]
version = "1"
[blocks.inventory]
version = "1"
[blocks.currency]
version = "1"
[blocks.pickups]
version = "1"
)";

ScriptHostConfig clock_config(bool deterministic) {
    ScriptHostConfig config;
    config.deterministic = deterministic;
    config.cpu_budget_ms = 5.0f;
    return config;
}

// A host over a world with the chat and pickups blocks and a joined player.
struct BudgetedNatives : testing::HostFixture {
    explicit BudgetedNatives(bool deterministic) : HostFixture(clock_config(deterministic)) {
        world = morva::blocks::testing::manifest_world(k_manifest);
        sync();
        morva::world::join_player_entity(world, "ann");
        morva::world::run_block_systems(world, 0);
    }

    /// Loads `body` as the main script's task of the first tick, with `p` the player, `big` a
    /// MiB of 4-byte letters, `list` a list of 2^18 items and `n` counting up; steps 10 ticks.
    std::vector<ScriptError> run(const std::string& body) {
        const std::string source = R"(
            local Chat = require("@blocks/chat")
            local pickups = require("@blocks/pickups")
            local p = Players.all()[1]
            World.component("Note", {text = ""})
            World.add(p, "Note", {})
            Remote.event("note", {text = ""})
            local n = 0
            task.delay(0, function()
                local big = string.rep("\u{10000}", 2 ^ 18)
                local list = table.create(2 ^ 18, 1)
                local at = Vector3.new(0, 0, 0)
        )" + body + R"(
            end)
            task.delay(0.2, function() log("ran " .. n) end)
        )";
        auto errors = load_scripts(
            host, std::vector<package::Script>{{package::Side::Server, "main", source}}, world);
        if (errors && !errors->empty()) ADD_FAILURE() << (*errors)[0].message;
        step(10);
        return take_errors();
    }
};

struct Case {
    const char* name;
    std::string body;
};

// `call` 20 times in a loop of constant bounds (which holds no budget check), counting those
// that returned.
std::string loop(const std::string& call) { return "for i = 1, 20 do " + call + " n += 1 end\n"; }

// `call` 20 times in straight lines.
std::string lines(const std::string& call) {
    std::string body;
    for (int i = 0; i < 20; ++i) body += call + " n += 1\n";
    return body;
}

// The calls that a pcall around them would catch: those caught with the budget's error are not
// counted.
std::string caught(const std::string& args) {
    return "for i = 1, 20 do local ok, e = pcall(" + args +
           ") if not ok and string.find(tostring(e), 'budget', 1, true) then break end n += 1 "
           "end\n";
}

const Case k_cases[] = {
    {"World.set of a field's text", loop("World.set(p, 'Note', 'text', big)")},
    {"World.set in straight lines", lines("World.set(p, 'Note', 'text', big)")},
    {"World.add of a component", loop("World.add(p, 'Note', {text = big})")},
    {"a Remote payload", loop("Remote.broadcast('note', {text = big})")},
    {"a block call's text", loop("Chat.say(p, big)")},
    {"a block call in straight lines", lines("Chat.post(big)")},
    {"a block call under pcall", caught("Chat.say, p, big")},
    {"a table walked for a block that checks its own arguments",
     caught("pickups.spawn, 'gem', list, at")},
    {"a log line", loop("log(big)")},
};

void expect_stopped(BudgetedNatives& f, const Case& c, int most) {
    SCOPED_TRACE(c.name);
    const std::vector<ScriptError> errors = f.run(c.body);
    const std::vector<std::string> lines = f.take_log();
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors[0].message);
    EXPECT_EQ(errors[0].kind, ScriptErrorKind::Timeout) << errors[0].message;
    EXPECT_NE(errors[0].message.find("cpu budget exceeded"), std::string::npos)
        << errors[0].message;
    ASSERT_FALSE(lines.empty());
    const std::string& last = lines.back();
    ASSERT_TRUE(last.starts_with("main: ran ")) << last;
    EXPECT_LE(std::stoi(last.substr(10)), most) << last;
}

TEST(NativeBudget, LongArgumentsStopTheScriptWithinItsBudget) {
    for (const Case& c : k_cases) {
        BudgetedNatives f(true);
        // Two MiB checked fit in 5 ms, the third does not.
        expect_stopped(f, c, 2);
    }
}

// The same on the thread's clock: each MiB checked takes a millisecond or more of real work, so
// the 5 ms budget ends the task within a few calls, far short of the 20.
TEST(NativeBudget, LongArgumentsStopTheScriptOnTheThreadsClock) {
    for (const Case& c : k_cases) {
        BudgetedNatives f(false);
        expect_stopped(f, c, 10);
    }
}

}  // namespace
}  // namespace dravo::script
