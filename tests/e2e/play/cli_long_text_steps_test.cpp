// Steps of a running game that read long texts to their end are charged to the script's CPU
// budget, and a resume that runs past its deadline is stopped however it ends: a server task
// that coerces a 1 MiB text of spaces and a digit to a number, or orders two 1 MiB texts that
// differ at their last byte, 64 times a tick in a loop of constant bounds (which holds no check
// of its own) and then waits for the next tick, is stopped with the budget's Timeout by
// `dev --headless`, where before every tick ran to the wait for tens of milliseconds and no
// Timeout was ever reported.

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
    const char* step;  ///< steps over the 1 MiB texts of the list `L` and the text `B`
};

const Form k_forms[] = {
    {"coercion", "local x = L[r] + 1"},
    {"ordering",
     "local x = L[r] < B local y = L[r] >= B local z = B > L[r] local w = B <= L[r]"},
};

TEST(CliLongTextSteps, ATickOfStepsOverLongTextsIsStoppedByTheBudget) {
    for (const Form& form : k_forms) {
        SCOPED_TRACE(form.name);
        e2e::TempDir home;
        const fs::path dir = home.path() / "game";
        ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
        const bool ordering = std::string(form.name) == "ordering";
        // Each text is made over two ticks of its own (its bytes, then the text), so that the
        // making stays inside the budget; the steps start once both are made.
        std::ofstream(dir / "server" / "steps.luau")
            << "local bytes, L, B\n"
               "task.delay(0, function() bytes = string.rep(\""
            << (ordering ? "a" : " ")
            << "\", 2 ^ 20) end)\n"
               "task.delay(0.1, function() L = table.create(64, bytes .. \"7\") end)\n"
               "task.delay(0.2, function() bytes = string.rep(\"a\", 2 ^ 20) end)\n"
               "task.delay(0.3, function() B = bytes .. \"8\" bytes = nil end)\n"
               "task.delay(0.5, function()\n"
               "    log(\"texts made\")\n"
               "    for tick = 1, 90 do\n"
               "        for r = 1, 64 do "
            << form.step
            << " end\n"
               "        task.wait()\n"
               "    end\n"
               "    log(\"ninety ticks ran\")\n"
               "end)\n";
        e2e::Running dev{{"dev", dir.string(), "--headless"}};
        ASSERT_TRUE(dev.wait_for_out("Press Ctrl+C to stop.\n")) << dev.out << dev.err;
        // Unstopped, the task logs after 90 ticks (some seconds); stopped, it never does.
        bool stopped = false;
        for (int second = 0; second < 60 && !stopped; ++second) {
            stopped = dev.wait_for_err("cpu budget exceeded", 1s);
            if ((dev.out + dev.err).find("ninety ticks ran") != std::string::npos) break;
        }
        EXPECT_TRUE(stopped) << dev.out << dev.err;
        // Stopped in the steps (line 9), not while the texts were made.
        EXPECT_TRUE(dev.wait_for_out("texts made", 10s)) << dev.out;
        EXPECT_NE(dev.err.find("steps.luau:9: cpu budget exceeded"), std::string::npos) << dev.err;
        EXPECT_EQ((dev.out + dev.err).find("ninety ticks ran"), std::string::npos) << dev.out;
        EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    }
}

}  // namespace
