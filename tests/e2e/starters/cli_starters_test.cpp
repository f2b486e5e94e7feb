// Every starter from `init` through `check`, which runs its server scripts, and through
// `dev --headless`, which builds its scene and loads its scripts without an error.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using e2e::run_cli;
using e2e::Running;
using e2e::TempDir;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

fs::path init(const TempDir& home, const std::string& starter) {
    const fs::path dir = home.path() / starter;
    const auto made = run_cli({"init", dir.string(), "--starter", starter});
    EXPECT_EQ(made.status, 0) << made.err;
    return dir;
}

// Every starter passes the whole check, its server scripts run, without a warning about its
// own files: a starter is the game a creator copies first.
TEST(CliStarters, CheckPassesOnEveryStarter) {
    for (const char* starter : {"blank", "prophunt", "obby", "sandbox", "platformer-2d",
                                "topdown-2d", "rpg-2d", "management-2d"}) {
        SCOPED_TRACE(starter);
        TempDir home;
        const fs::path dir = init(home, starter);
        const auto check = run_cli({"check", dir.string()});
        EXPECT_EQ(check.status, 0) << check.out << check.err;
        EXPECT_TRUE(check.out.ends_with("Check passed.\n")) << check.out;
        for (const std::string& line : lines_of(check.out + check.err)) {
            EXPECT_FALSE(line.starts_with("error: ")) << line;
            EXPECT_FALSE(line.starts_with("warning: ")) << line;
        }
    }
}

// The server loads the starter's scripts before it watches the folder: a load error would be
// printed before the watching line and would end `dev` at once.
TEST(CliStarters, DevLoadsTheStartersScriptsWithoutErrors) {
    for (const char* starter : {"blank", "prophunt", "obby", "sandbox", "platformer-2d",
                                "topdown-2d", "rpg-2d", "management-2d"}) {
        SCOPED_TRACE(starter);
        TempDir home;
        const fs::path dir = init(home, starter);
        Running dev({"dev", "--headless", dir.string()});
        ASSERT_TRUE(dev.wait_for_out("Press Ctrl+C to stop.\n")) << dev.out << dev.err;
        EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
        // Script errors and the game's lines may reach either stream.
        for (const std::string& line : lines_of(dev.out + dev.err)) {
            EXPECT_FALSE(line.starts_with("error")) << line;
            for (const char* kind : {"Compile: ", "Runtime: ", "Timeout: ", "Memory: "}) {
                EXPECT_EQ(line.find(kind), std::string::npos) << line;
            }
        }
        EXPECT_TRUE(dev.err.ends_with("stopping\n")) << dev.err;
    }
}

}  // namespace
