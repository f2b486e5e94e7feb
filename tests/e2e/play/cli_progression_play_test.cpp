// Progression, runs, boards and badges on a player's path under `dev --headless` on the obby
// starter, with a real client joined over WebSockets on 127.0.0.1: a timed run goes on the
// fastest board through the local board store (a new best, then the player's own page row),
// XP raises the player's level, and a badge is awarded once; one call that raises 999 levels
// keeps the player, who is shown the last level's banner.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/play_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dravo::net::ClientMessage;
using morva::schema::Value;

void remote(e2e::GameClient& client, std::string name) {
    ASSERT_TRUE(client.send({ClientMessage::Remote{std::move(name), {}}}));
}

const char* play_script = R"(local progression = require("@blocks/progression")
local runs = require("@blocks/runs")
local boards = require("@blocks/leaderboards")

Remote.event("Go", {})
Remote.event("Stop", {})
Remote.event("Page", {})

Remote.on("Go", function(player)
    runs.start(player, "practice")
    log(`running {runs.running(player, "practice")}`)
end)
Remote.on("Stop", function(player)
    local seconds = runs.finish(player, "practice")
    log(`timed {seconds ~= nil and seconds > 0}`)
    boards.submit(player, "fastest", seconds)
    log(`gained {progression.addXp(player, 250)} level, now {progression.level(player)}`)
    log(`awarded {boards.award(player, "finisher")} then {boards.award(player, "finisher")}`)
end)
Remote.on("Page", function(player)
    boards.topFor(player, "fastest", function(rows, mine)
        log(`page {#rows} rows, mine {if mine then mine.rank else 0}`)
    end)
end)
boards.onNewBest(function(player, board)
    log(`{Players.name(player)} set a best on {board}`)
end)
progression.onLeveledUp(function(player, level)
    log(`{Players.name(player)} reached level {level}`)
end)
)";

TEST(CliDevProgression, ARunABestALevelAndABadge) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "steps";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "obby"}).status, 0);
    std::ofstream(dir / "tovlen.toml", std::ios::app)
        << "\n[blocks.progression]\nversion = \"1\"\n";
    std::ofstream(dir / "server" / "play.luau") << play_script;
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;

    auto client = e2e::GameClient::connect(url);
    ASSERT_TRUE(client) << client.error();
    ASSERT_TRUE((*client)->join("racer", 30s)) << dev.out << dev.err;
    remote(**client, "Go");
    ASSERT_TRUE(dev.wait_for_out("running true")) << dev.out << dev.err;
    remote(**client, "Stop");
    EXPECT_TRUE(dev.wait_for_out("timed true")) << dev.out << dev.err;
    EXPECT_TRUE(dev.wait_for_out("racer reached level 2")) << dev.out << dev.err;
    EXPECT_TRUE(dev.wait_for_out("gained 1 level, now 2")) << dev.out << dev.err;
    EXPECT_TRUE(dev.wait_for_out("awarded true then false")) << dev.out << dev.err;
    EXPECT_TRUE(dev.wait_for_out("racer set a best on fastest")) << dev.out << dev.err;
    remote(**client, "Page");
    EXPECT_TRUE(dev.wait_for_out("page 1 rows, mine 1")) << dev.out << dev.err;
    EXPECT_EQ(dev.err.find("script error"), std::string::npos) << dev.out << dev.err;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.out << dev.err;
}

// 999 level-ups in one call each show a banner: the player is not closed for a full send
// queue, and the banner it is shown is the last one.
TEST(CliDevProgression, NineHundredNinetyNineLevelsInOneCallKeepThePlayer) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "grind";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "obby"}).status, 0);
    std::ofstream(dir / "tovlen.toml", std::ios::app)
        << "\n[blocks.progression]\nversion = \"1\"\n[blocks.progression.settings]\n"
           "max_level = 1000\ncurve = \"linear\"\nbase_xp = 1\n";
    std::ofstream(dir / "server" / "grind.luau")
        << "local progression = require(\"@blocks/progression\")\n"
           "Remote.event(\"Grind\", {})\n"
           "Remote.on(\"Grind\", function(player)\n"
           "\tlog(`gained {progression.addXp(player, 1e9)} levels`)\n"
           "end)\n";
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;

    e2e::PlayClient player;
    player.dev = &dev;
    ASSERT_TRUE(player.join(url, "grinder")) << player.failure << dev.err;
    ASSERT_TRUE(player.idle_for(5)) << player.failure;
    remote(*player.client, "Grind");
    const auto shown = player.wait_ui(0, e2e::banner_from("Level 1000!"), "the last banner");
    ASSERT_TRUE(shown) << player.failure << "\n" << dev.out << dev.err;
    EXPECT_TRUE(dev.wait_for_out("gained 999 levels")) << dev.out << dev.err;
    // Still connected: the updates go on, and no earlier banner came after the last one.
    EXPECT_TRUE(player.idle_for(30)) << player.failure << "\n" << dev.err;
    for (std::size_t at = *shown + 1; at < player.ui.size(); ++at) {
        EXPECT_FALSE(e2e::banner_from("Level")(player.ui[at])) << at;
    }
    EXPECT_EQ(dev.err.find("send queue full"), std::string::npos) << dev.err;
    EXPECT_EQ(dev.err.find(" left (connection"), std::string::npos) << dev.err;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.out << dev.err;
}

}  // namespace
