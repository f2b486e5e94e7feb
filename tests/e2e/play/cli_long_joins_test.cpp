// Work over long texts in a running game is charged to the script's CPU budget. A server task
// that joins a 4 MiB text 60 times a tick (each join well under a millisecond, all of them some
// times the budget), in a short loop that has no check of its own, is stopped with the budget's
// error by `dev --headless` instead of holding every tick for tens of milliseconds. So is one
// that coerces a MiB text of spaces and a digit to a number, or orders two MiB texts that
// differ at their last byte, 64 times a tick in such a loop and then waits for the next tick:
// before, every tick ran to the wait and no Timeout was ever reported.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Form {
    const char* name;
    const char* join;  ///< the step of each round of a tick's loop
};

const Form k_forms[] = {
    {"inline", "local x = s .. \"y\""},
    {"interpolation", "local x = `{s}y`"},
    {"compound", "local x = s x ..= \"y\""},
};

// Runs `dev --headless` on a blank game with `source` as its server script `name` and expects
// the budget's error text `stopped` in its standard error before the script logs `unstopped`.
void expect_stopped(const std::string& name, const std::string& source, const std::string& stopped,
                    const std::string& unstopped) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "game";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    std::ofstream(dir / "server" / (name + ".luau")) << source;
    e2e::Running dev{{"dev", dir.string(), "--headless"}};
    ASSERT_TRUE(dev.wait_for_out("Press Ctrl+C to stop.\n")) << dev.out << dev.err;
    // Unstopped, the task logs after 90 ticks (a few seconds); stopped, it never does.
    bool seen = false;
    for (int second = 0; second < 60 && !seen; ++second) {
        seen = dev.wait_for_err(stopped, 1s);
        if ((dev.out + dev.err).find(unstopped) != std::string::npos) break;
    }
    EXPECT_TRUE(seen) << dev.out << dev.err;
    EXPECT_EQ((dev.out + dev.err).find(unstopped), std::string::npos) << dev.out;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
}

TEST(CliLongJoins, ATickOfLongJoinsIsStoppedByTheBudget) {
    for (const Form& form : k_forms) {
        SCOPED_TRACE(form.name);
        expect_stopped("joins",
                       std::string("local s = string.rep(\"x\", 4 * 2 ^ 20)\n"
                                   "local ticks = 0\n"
                                   "task.every(1 / 30, function()\n"
                                   "    ticks += 1\n"
                                   "    for i = 1, 60 do ") +
                           form.join +
                           " end\n"
                           "    if ticks == 90 then log(\"ninety ticks joined\") end\n"
                           "end)\n",
                       "cpu budget exceeded", "ninety ticks joined");
    }
}

const Form k_steps[] = {
    {"coercion", "local x = L[r] + 1"},
    {"ordering", "local x = L[r] < B local y = L[r] >= B local z = B > L[r] local w = B <= L[r]"},
};

TEST(CliLongJoins, ATickOfStepsOverLongTextsIsStoppedByTheBudget) {
    for (const Form& form : k_steps) {
        SCOPED_TRACE(form.name);
        const bool ordering = std::string(form.name) == "ordering";
        // Each text is made over two ticks of its own (its bytes, then the text), so that the
        // making stays inside the budget; the steps (line 9) start once both are made.
        expect_stopped("steps",
                       std::string("local bytes, L, B\n"
                                   "task.delay(0, function() bytes = string.rep(\"") +
                           (ordering ? "a" : " ") +
                           "\", 2 ^ 20) end)\n"
                           "task.delay(0.1, function() L = table.create(64, bytes .. \"7\") end)\n"
                           "task.delay(0.2, function() bytes = string.rep(\"a\", 2 ^ 20) end)\n"
                           "task.delay(0.3, function() B = bytes .. \"8\" bytes = nil end)\n"
                           "task.delay(0.5, function()\n"
                           "    log(\"texts made\")\n"
                           "    for tick = 1, 90 do\n"
                           "        for r = 1, 64 do " +
                           form.join +
                           " end\n"
                           "        task.wait()\n"
                           "    end\n"
                           "    log(\"ninety ticks ran\")\n"
                           "end)\n",
                       "steps.luau:9: cpu budget exceeded", "ninety ticks ran");
    }
}

}  // namespace
