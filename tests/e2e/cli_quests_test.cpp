// `tovlen-cli test` on a game with the quests, jobs, navigation, guide and tutorial blocks: its
// server script calls what needs no player through the blocks' modules (quest rewards, the day
// the room's clock gave, the quests log setting, the holders of no job, a refused waypoint) and
// logs the answers; the Luau test waits for those lines.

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

[blocks.currency]
version = "1"

[blocks.teams]
version = "1"

[blocks.jobs]
version = "1"

[blocks.quests]
version = "1"

[blocks.navigation]
version = "1"

[blocks.guide]
version = "1"

[blocks.tutorial]
version = "1"

[[quests]]
id = "gather"
xp = 50
currency = 20

[[quest_steps]]
quest = "gather"
counter = "wood"
goal = 3

[[tutorial]]
id = "intro"

[[tutorial_steps]]
tutorial = "intro"
text = "Look around"
until = "script"
)";

const char* server_script = R"(local quests = require("@blocks/quests")
local jobs = require("@blocks/jobs")
local navigation = require("@blocks/navigation")
task.spawn(function()
    task.wait(0.2)
    log(`rewards {table.concat(quests.rewards("gather"), ",")}`)
    log(`clock {if quests.day() > 20000 then "set" else "unset"}`)
    log(`log {tostring(quests.ui())}`)
    log(`holders {#jobs.players("")}`)
    local ok = pcall(navigation.clearWaypoint, nil)
    log(`waypoint {if ok then "taken" else "refused"}`)
end)
)";

const char* test_script = R"(assert(test.expectEvent("rewards xp:50,coin:20", 10, 0))
assert(test.expectEvent("clock set", 5, 0))
assert(test.expectEvent("log true", 5, 0))
assert(test.expectEvent("holders 0", 5, 0))
assert(test.expectEvent("waypoint refused", 5, 0))
)";

TEST(CliTestQuests, BlockCallsReachTheTest) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "guided";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    std::ofstream(dir / "tovlen.toml", std::ios::app) << manifest_tail;
    fs::create_directories(dir / "server");
    std::ofstream(dir / "server" / "guided.luau") << server_script;
    fs::remove(dir / "tests" / "start.luau");
    std::ofstream(dir / "tests" / "quests.luau") << test_script;
    const auto run = e2e::run_cli({"test", dir.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("PASS quests.luau"), std::string::npos) << run.out << run.err;
    // The room sets the quests clock by handle each tick: no warning about it.
    EXPECT_EQ((run.out + run.err).find("setting the quests clock"), std::string::npos) << run.err;
}

}  // namespace
