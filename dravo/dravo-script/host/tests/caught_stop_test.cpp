// A script that catches the budget's error with pcall is stopped again at its next call or loop:
// every form after the caught stop ends the resume with the budget's Timeout, naming the line
// where it stopped, and nothing after it runs (a later task logs how far the script got), where
// the record used to say that the abort was caught.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/dravo-script/tests/host_fixture.h"

namespace dravo::script {
namespace {

using ::testing::ElementsAre;
using testing::HostFixture;

struct Form {
    const char* name;
    const char* body;
};

const Form k_forms[] = {
    {"tostring", "tostring(1)"},
    {"a script function that calls nothing", "local function f() return 1 end f()"},
    {"a script function that calls", "local function f() return tostring(1) end f()"},
    {"pcall of a native", "pcall(math.floor, 1.5)"},
    {"a loop of constant bounds", "for i = 1, 10 do n += 1 end"},
    {"a loop that counts its rounds", "local i = 0 while i < 1000 do i += 1 n += 1 end"},
    {"sixty caught World.set calls",
     "for i = 1, 60 do pcall(World.set, e, 'Note', 'text', big) n += 1 end"},
    {"World.set of a short text", "World.set(e, 'Note', 'text', 'x')"},
    {"a log line", "log('after')"},
};

TEST(CaughtStop, EveryLaterCallOrLoopEndsTheResumeWithTheTimeout) {
    for (const Form& form : k_forms) {
        SCOPED_TRACE(form.name);
        HostFixture f;
        const std::string source = std::string(R"(
            World.component("Note", {text = ""})
            local n = 0
            task.delay(0, function()
                local e = World.spawn({Note = {text = ""}})
                local big = string.rep("\u{10000}", 2 ^ 18)
                local ok = pcall(function() while true do end end)
                )") + form.body + R"(
                n += 100
            end)
            task.delay(0.2, function() log("got " .. n) end)
        )";
        const std::vector<ScriptError> loaded = f.load({{"main", source}});
        ASSERT_TRUE(loaded.empty()) << loaded[0].message;
        f.step(10);
        const std::vector<ScriptError> errors = f.take_errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].kind, ScriptErrorKind::Timeout);
        EXPECT_EQ(errors[0].message, "main:8: cpu budget exceeded");
        EXPECT_THAT(f.take_log(), ElementsAre("main: got 0"));
    }
}

}  // namespace
}  // namespace dravo::script
