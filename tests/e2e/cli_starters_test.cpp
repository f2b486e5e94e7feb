// Every starter from `init` through `check`, which runs its server scripts, and the starters
// whose scene the server can build through `dev --headless` without a script error.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <set>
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

// The component named by an error line of the scene's unknown components, or "" for any other
// line.
std::string unknown_component(const std::string& line) {
    const std::string marker = ": unknown component \"";
    const std::size_t at = line.find(marker);
    if (!line.starts_with("error: scene.json: entities[") || at == std::string::npos ||
        !line.ends_with("\"")) {
        return "";
    }
    return line.substr(at + marker.size(), line.size() - at - marker.size() - 1);
}

fs::path init(const TempDir& home, const std::string& starter) {
    const fs::path dir = home.path() / starter;
    const auto made = run_cli({"init", dir.string(), "--starter", starter});
    EXPECT_EQ(made.status, 0) << made.err;
    return dir;
}

// A starter whose scene still uses components of blocks that do not declare them yet fails
// with those components named, and nothing else; every other starter passes.
TEST(CliStarters, CheckRunsEveryStartersScripts) {
    struct Case {
        const char* starter;
        std::set<std::string> unknown;
    };
    const Case cases[] = {
        {"blank", {}},
        {"prophunt", {}},
        {"obby", {"Checkpoint", "LeaderboardBoard"}},
        {"sandbox", {"CraftingStation", "ResourceNode"}},
        {"platformer-2d", {"Checkpoint"}},
        {"topdown-2d", {"Checkpoint"}},
        {"rpg-2d", {}},
        {"management-2d", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starter);
        TempDir home;
        const fs::path dir = init(home, c.starter);
        const auto check = run_cli({"check", dir.string()});
        std::set<std::string> unknown;
        for (const std::string& line : lines_of(check.out + check.err)) {
            if (!line.starts_with("error: ")) continue;
            if (line == "error: fix the errors above and run check again") continue;
            const std::string component = unknown_component(line);
            EXPECT_NE(component, "") << line;
            unknown.insert(component);
        }
        EXPECT_EQ(unknown, c.unknown) << check.out << check.err;
        if (c.unknown.empty()) {
            EXPECT_EQ(check.status, 0) << check.out << check.err;
            EXPECT_TRUE(check.out.ends_with("Check passed.\n")) << check.out;
        } else {
            EXPECT_EQ(check.status, 1);
            EXPECT_EQ(check.out.find("Check passed."), std::string::npos) << check.out;
            EXPECT_TRUE(check.err.ends_with("error: fix the errors above and run check again\n"))
                << check.err;
        }
    }
}

// The server loads the starter's scripts before it watches the folder: a load error would be
// printed before the watching line and would end `dev` at once.
TEST(CliStarters, DevLoadsTheStartersScriptsWithoutErrors) {
    for (const char* starter : {"blank", "prophunt", "rpg-2d", "management-2d"}) {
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
