// The save block in the commands' own servers, which keep no saves: a `test` run's server
// script keeps world keys in memory and the Luau test sees what it logs, and under
// `dev --headless` a joining player is loaded as a new one at once (its `Loaded` fires), every
// time it joins, and the stop claims no saves.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A blank game with the save block and the server script `visits.luau`.
fs::path saving_game(const e2e::TempDir& home) {
    const fs::path dir = home.path() / "game";
    EXPECT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    std::ofstream(dir / "tovlen.toml", std::ios::app) << "\n[blocks.save]\nversion = \"1\"\n";
    fs::create_directories(dir / "server");
    std::ofstream(dir / "server" / "visits.luau")
        << "local Save = require(\"@blocks/save\")\n"
           "task.spawn(function()\n"
           "    while true do\n"
           "        task.wait(0.2)\n"
           "        Save.clearWorld(\"sky.day\")\n"
           "        log(`day before {Save.worldNumber(\"sky.day\")}`)\n"
           "        log(`set {Save.setWorldNumber(\"sky.day\", 4)}`)\n"
           "        log(`day after {Save.worldNumber(\"sky.day\")}`)\n"
           "        log(`bad key {Save.setWorldText(\"Sky\", \"x\")}`)\n"
           "    end\n"
           "end)\n"
           "local loads = 0\n"
           "Save.onLoaded(function(player: Entity)\n"
           "    loads += 1\n"
           "    local visits = (Save.number(player, \"visits\") or 0) + 1\n"
           "    log(`load {loads}: {Players.name(player)}: away {Save.awaySeconds(player)}, "
           "visits {visits} {Save.setNumber(player, \"visits\", visits)}`)\n"
           "end)\n";
    return dir;
}

TEST(CliSaves, ATestRunSeesWhatTheServerKeepsInWorldKeys) {
    e2e::TempDir home;
    const fs::path dir = saving_game(home);
    std::ofstream(dir / "tests" / "saves.luau")
        << "assert(test.expectEvent('day before nil', 10))\n"
           "assert(test.expectEvent('set true', 10))\n"
           "assert(test.expectEvent('day after 4', 10))\n"
           "assert(test.expectEvent('bad key false', 10))\n";
    const auto run = e2e::run_cli({"test", dir.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("PASS saves.luau"), std::string::npos) << run.out << run.err;
}

TEST(CliSaves, DevLoadsEveryJoiningPlayerAsNew) {
    e2e::TempDir home;
    const fs::path dir = saving_game(home);
    e2e::Running dev({"dev", "--headless", dir.string()});
    ASSERT_TRUE(dev.wait_for_out("Press Ctrl+C to stop.\n")) << dev.out << dev.err;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(dev.out, match, std::regex(R"(Game server: (ws://[0-9.]+:\d+))")))
        << dev.out;
    const std::string url = match[1];
    for (int visit = 1; visit <= 2; ++visit) {
        auto client = e2e::GameClient::connect(url);
        ASSERT_TRUE(client) << client.error();
        ASSERT_TRUE((*client)->join("tester", 30s));
        // Nowhere to keep saves: each visit starts with nothing saved, and writes are taken.
        const std::string line =
            "visits: load " + std::to_string(visit) + ": tester: away 0, visits 1 true\n";
        ASSERT_TRUE(dev.wait_for_out(line)) << dev.out << dev.err;
    }
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    EXPECT_EQ(dev.err.find("not saved"), std::string::npos) << dev.err;
    EXPECT_EQ(dev.err.find("error: "), std::string::npos) << dev.err;
}

}  // namespace
