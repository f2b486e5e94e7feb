// Joins of long texts in a running game are charged to the script's CPU budget: a server task
// that joins a 4 MiB text 60 times a tick (each join well under a millisecond, all of them some
// times the budget), in a short loop that has no check of its own, is stopped with the budget's
// error by `dev --headless` instead of holding every tick for tens of milliseconds.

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
    const char* join;  ///< one join of the 4 MiB text `s`
};

const Form k_forms[] = {
    {"inline", "local x = s .. \"y\""},
    {"interpolation", "local x = `{s}y`"},
    {"compound", "local x = s x ..= \"y\""},
};

TEST(CliLongJoins, ATickOfLongJoinsIsStoppedByTheBudget) {
    for (const Form& form : k_forms) {
        SCOPED_TRACE(form.name);
        e2e::TempDir home;
        const fs::path dir = home.path() / "game";
        ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
        std::ofstream(dir / "server" / "joins.luau")
            << "local s = string.rep(\"x\", 4 * 2 ^ 20)\n"
               "local ticks = 0\n"
               "task.every(1 / 30, function()\n"
               "    ticks += 1\n"
               "    for i = 1, 60 do " << form.join << " end\n"
               "    if ticks == 90 then log(\"ninety ticks joined\") end\n"
               "end)\n";
        e2e::Running dev{{"dev", dir.string(), "--headless"}};
        ASSERT_TRUE(dev.wait_for_out("Press Ctrl+C to stop.\n")) << dev.out << dev.err;
        // Unstopped, the task logs after 90 ticks (a few seconds); stopped, it never does.
        bool stopped = false;
        for (int second = 0; second < 60 && !stopped; ++second) {
            stopped = dev.wait_for_err("cpu budget exceeded", 1s);
            if ((dev.out + dev.err).find("ninety ticks joined") != std::string::npos) break;
        }
        EXPECT_TRUE(stopped) << dev.out << dev.err;
        EXPECT_EQ((dev.out + dev.err).find("ninety ticks joined"), std::string::npos) << dev.out;
        EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    }
}

}  // namespace
