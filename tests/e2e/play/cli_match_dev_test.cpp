// Match flow on a joined player's path under `dev --headless`, with a real client joined over
// WebSockets on 127.0.0.1: the teams block deals the player a team on join, the lobby answers
// for that player and takes a sit-out, and the player's team and ready state reach scripts.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dravo::net::ClientMessage;

const char* manifest_tail = R"(
[blocks.teams]
version = "1"

[blocks.teams.settings]
assign = "balance"

[blocks.rounds]
version = "1"

[blocks.lobby]
version = "1"

[blocks.lobby.settings]
ui = false
)";

const char* server_script = R"(local teams = require("@blocks/teams")
local lobby = require("@blocks/lobby")

Remote.event("Check", {})
Remote.event("Out", {})

teams.onChanged(function(player, from, to)
    log(`team {Players.name(player)} <{from}> to <{to}>`)
end)
lobby.onSatOut(function(player, out)
    log(`sat out {Players.name(player)} {out}`)
end)
Remote.on("Check", function(player)
    log(`of <{teams.of(player)}> ready {lobby.isReady(player)} state {lobby.state()}`)
end)
Remote.on("Out", function(player)
    lobby.sitOut(player, true)
end)
)";

TEST(CliDevMatch, AJoinedPlayerIsDealtATeamAndTheLobbyAnswersForIt) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "match";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    std::ofstream(dir / "tovlen.toml", std::ios::app) << manifest_tail;
    std::ofstream(dir / "server" / "match.luau") << server_script;
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;

    auto client = e2e::GameClient::connect(url);
    ASSERT_TRUE(client) << client.error();
    ASSERT_TRUE((*client)->join("tester", 30s)) << dev.out << dev.err;
    ASSERT_TRUE(dev.wait_for_out("team tester <> to <red>")) << dev.out << dev.err;
    ASSERT_TRUE((*client)->send({ClientMessage::Remote{"Check", {}}}));
    ASSERT_TRUE(dev.wait_for_out("of <red> ready false state waiting")) << dev.out << dev.err;
    ASSERT_TRUE((*client)->send({ClientMessage::Remote{"Out", {}}}));
    EXPECT_TRUE(dev.wait_for_out("sat out tester true")) << dev.out << dev.err;
    EXPECT_EQ(dev.err.find("script error"), std::string::npos) << dev.out << dev.err;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.out << dev.err;
}

}  // namespace
