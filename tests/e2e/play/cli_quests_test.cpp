// `tovlen-cli test` on a game with the quests, jobs, navigation, guide and tutorial blocks: its
// server script calls what needs no player through the blocks' modules (quest rewards, the day
// the room's clock gave, the quests log setting, the holders of no job, a refused waypoint) and
// logs the answers; the Luau test waits for those lines. Then `dev --headless` with a real client
// joined over WebSockets on 127.0.0.1: the player starts a quest, sees its objective on the map
// and completes it through remote calls, paid by the real neighbours.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* blocks_used = R"(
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

)";

const char* quest_rows = R"(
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
    std::ofstream(dir / "tovlen.toml", std::ios::app) << blocks_used << quest_rows;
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

const char* play_rows = R"(
[[quests]]
id = "gather"
name = "Gather"
auto_start = false
xp = 50
currency = 20

[[quest_steps]]
quest = "gather"
text = "Chop wood"
counter = "wood"
goal = 3
target = "baseplate"
)";

const char* play_script = R"(local quests = require("@blocks/quests")
local currency = require("@blocks/currency")
Remote.event("Chop", {})
Players.onJoined(function(player)
    task.wait()
    log(`started {quests.start(player, "gather")} {quests.state(player, "gather")}`)
end)
Remote.on("Chop", function(player)
    log(`chopped {quests.progress(player, "wood", 1)}`)
end)
quests.onCompleted(function(player, id)
    log(`{Players.name(player)} completed {id}: {quests.state(player, id)}, holding {currency.balance(player)}`)
end)
)";

// Whether the message is a map view holding the tracked step's objective mark.
bool shows_objective(const dravo::net::ServerMessageDto& message) {
    const auto* ui = std::get_if<dravo::net::server_msg::Ui>(&message.kind);
    const auto* nav = ui ? std::get_if<dravo::net::ui::kind::Navigation>(&ui->message) : nullptr;
    if (!nav) return false;
    for (const auto& mark : nav->view.marks) {
        if (mark.objective && mark.icon == "star" && mark.label == "Chop wood") return true;
    }
    return false;
}

TEST(CliDevQuests, AJoinedPlayerFollowsAndCompletesAQuest) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "woods";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    std::ofstream(dir / "tovlen.toml", std::ios::app) << blocks_used << play_rows;
    fs::create_directories(dir / "server");
    std::ofstream(dir / "server" / "woods.luau") << play_script;
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;

    auto client = e2e::GameClient::connect(url);
    ASSERT_TRUE(client) << client.error();
    ASSERT_TRUE((*client)->join("tester", 30s)) << dev.out << dev.err;
    ASSERT_TRUE(dev.wait_for_out("started true active")) << dev.out << dev.err;
    // The started quest is tracked: its step's target shows on the player's map.
    bool seen = false;
    for (int i = 0; i < 400 && !seen; ++i) {
        const auto message = (*client)->next(5s);
        ASSERT_TRUE(message) << message.error() << dev.out << dev.err;
        seen = shows_objective(*message);
    }
    EXPECT_TRUE(seen) << "no map view with the quest's objective";

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE((*client)->send({dravo::net::ClientMessage::Remote{"Chop", {}}}));
    EXPECT_TRUE(dev.wait_for_out("tester completed gather: done, holding 20")) << dev.out << dev.err;
    // A quest done once is not counted again.
    ASSERT_TRUE((*client)->send({dravo::net::ClientMessage::Remote{"Chop", {}}}));
    EXPECT_TRUE(dev.wait_for_out("chopped 0")) << dev.out << dev.err;
    EXPECT_EQ(dev.err.find("script error"), std::string::npos) << dev.out << dev.err;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.out << dev.err;
}

}  // namespace
