// `tovlen-cli test` on a game whose server script uses the progression and leaderboards calls
// that need no player (score texts, XP steps, streak rewards, the clock and a board page served
// by the local board store) and logs what they answered; the Luau test waits for those lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;

const char* manifest_tail = R"(
[blocks.save]
version = "1"

[blocks.progression]
version = "1"

[blocks.leaderboards]
version = "1"

[[leaderboards]]
id = "laps"
order = "asc"
format = "time"
periods = ["all", "daily"]
)";

const char* server_script = R"(local boards = require("@blocks/leaderboards")
local progression = require("@blocks/progression")
task.spawn(function()
    task.wait(0.2)
    log(`format {boards.format("laps", 62.25)}`)
    log(`xp {progression.xpFor(3)}`)
    log(`reward {boards.reward(9)}`)
    boards.setClock(86400 * 3)
    boards.top("laps", "daily", function(rows, mine)
        log(`page {#rows} {if mine == nil then "none" else "mine"}`)
    end)
end)
)";

const char* test_script = R"(-- Every line the server logged since it started counts (mark 0).
assert(test.expectEvent("format 1:02.25", 10, 0))
assert(test.expectEvent("xp 283", 5, 0))
assert(test.expectEvent("reward 200", 5, 0))
assert(test.expectEvent("page 0 none", 5, 0))
)";

TEST(CliTestProgression, BoardAndLevelCallsReachTheTest) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "climb";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    std::ofstream(dir / "tovlen.toml", std::ios::app) << manifest_tail;
    fs::create_directories(dir / "server");
    std::ofstream(dir / "server" / "climb.luau") << server_script;
    fs::remove(dir / "tests" / "start.luau");
    std::ofstream(dir / "tests" / "boards.luau") << test_script;
    const auto run = e2e::run_cli({"test", dir.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("PASS boards.luau"), std::string::npos) << run.out << run.err;
}

}  // namespace

namespace {

// `check` refuses course rows that cannot be told apart, and warns of a table curve without a
// table.
TEST(CliCheckProgression, CourseRowsAndProgressionSettings) {
    e2e::TempDir home;
    const auto game = [&](const char* name, const std::string& tail) {
        const fs::path dir = home.path() / name;
        EXPECT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
        std::ofstream(dir / "tovlen.toml", std::ios::app) << tail;
        return e2e::run_cli({"check", dir.string()});
    };
    const auto courses =
        game("laps",
             "\n[blocks.runs]\nversion = \"1\"\n"
             "[[courses]]\nid = \"ring\"\ngates = 3\n[[courses]]\nid = \"ring\"\n");
    EXPECT_EQ(courses.status, 1) << courses.out << courses.err;
    EXPECT_NE((courses.out + courses.err).find("courses[1].id: course \"ring\" is listed twice"),
              std::string::npos)
        << courses.out << courses.err;
    const auto curve = game("steps",
                            "\n[blocks.save]\nversion = \"1\"\n[blocks.progression]\n"
                            "version = \"1\"\n[blocks.progression.settings]\ncurve = \"table\"\n");
    EXPECT_EQ(curve.status, 0) << curve.out << curve.err;
    EXPECT_NE((curve.out + curve.err)
                  .find("curve = \"table\" needs XP values in `table`; using the quadratic curve"),
              std::string::npos)
        << curve.out << curve.err;
}

}  // namespace
