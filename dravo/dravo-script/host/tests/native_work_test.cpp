// The work natives do over what a script hands them counts against the script's CPU budget.
// With a budget of 1 ms on the deterministic clock, where a byte of text read counts as 2 ns
// and an item of a list walked as 250 ns, a loop of 1000 calls that each hand over 256 KiB
// (0.5 ms) or a list of 8192 items (2 ms) is ended by the budget within its first calls, when
// the native reads the whole text or list; a loop of 1000 calls with short texts stays well
// within it. A text for a field is checked whole as UTF-8 before it is cut to the field's
// limit.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "dravo/dravo-script/tests/world_fixture.h"

namespace dravo::script {
namespace {

struct WorkCase {
    const char* call;
    bool client = false;
    /// The native reads the whole text or list: the loop ends at the budget.
    bool charged = true;
};

const WorkCase k_work_cases[] = {
    // Checked whole, then cut at the field's limit (8 bytes for Tag.label, 256 for an inferred
    // text).
    {"World.set(E2, 'Tag', 'label', big)"},
    {"World.add(E3, 'Tag', {label = big})"},
    {"pcall(World.spawn, {Tag = {label = big}})"},
    {"pcall(Remote.broadcast, 'note', {text = big})"},
    // Short texts for those fields stay within the budget.
    {"World.set(E2, 'Tag', 'label', 'x')", false, false},
    {"World.add(E3, 'Tag', {label = 'x'})", false, false},
    // Read whole: names, keys, log texts, HUD texts, lists walked.
    {"pcall(World.find, big)"},
    {"pcall(World.get, E2, big)"},
    {"pcall(World.set, E2, 'Tag', big, 'x')"},
    {"pcall(World.query, big)"},
    {"pcall(World.add, E3, 'Tag', {[big] = 1})"},
    {"pcall(World.enum, 'x', list)"},
    {"pcall(log, big)"},
    {"pcall(Remote.broadcast, big, {})"},
    {"pcall(Hud.text, 'k', big)", true},
};

TEST(NativeWork, LongArgumentsCostWhatTheNativeReads) {
    for (const WorkCase& c : k_work_cases) {
        SCOPED_TRACE(c.call);
        testing::WorldFixture f(c.client);
        f.host.cpu_budget = std::chrono::milliseconds(1);
        // Spawning waits for the first tick, so the loop runs as a task of it.
        auto loaded = f.load({{"main", std::string(R"(
            task.delay(0, function()
                local big = string.rep("x", 2 ^ 18)
                local list = table.create(2 ^ 13, "x")
                local E1, E2 = World.query("Coins")[1], World.query("Tag")[1]
                local E3 = World.query("Tag")[2]
                for i = 1, 1000 do )") + c.call +
                                           R"( end
                log("done")
            end)
            pcall(Remote.event, "note", {text = ""})
        )"}});
        ASSERT_TRUE(loaded.empty()) << loaded[0].message;
        f.step();
        const std::vector<ScriptError> errors = f.take_errors();
        const std::vector<std::string> lines = f.take_log();
        const bool done = !lines.empty() && lines.back() == "main: done";
        if (c.charged) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].kind, ScriptErrorKind::Timeout);
            EXPECT_NE(errors[0].message.find("cpu budget exceeded"), std::string::npos)
                << errors[0].message;
            EXPECT_FALSE(done);
        } else {
            EXPECT_TRUE(errors.empty()) << errors[0].message;
            EXPECT_TRUE(done);
        }
    }
}

// At the limit a text is kept whole; past it, cut on a character boundary.
TEST(NativeWork, TextsAtTheirFieldsLimitAreKeptWhole) {
    testing::WorldFixture f;
    EXPECT_EQ(f.run(R"(
        World.set(E2, "Tag", "label", "12345678")
        local a = World.get(E2, "Tag").label
        World.set(E2, "Tag", "label", "1234567\u{e9}" .. string.rep("x", 2 ^ 20))
        local b = World.get(E2, "Tag").label
        World.add(E1, "Tag", {label = string.rep("y", 2 ^ 20)})
        local e = World.spawn({Tag = {label = "abcdefgh"}})
        return a, b, World.get(E1, "Tag").label, World.get(e, "Tag").label)"),
              "12345678 | 1234567 | yyyyyyyy | abcdefgh");
}

}  // namespace
}  // namespace dravo::script
