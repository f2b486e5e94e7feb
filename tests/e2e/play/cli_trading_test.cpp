// The trading block through the real binary: `tovlen-cli test` waits for what the server script
// logs of the trading calls that need no player, and under `dev --headless` two real clients
// joined over WebSockets on 127.0.0.1 craft, trade and give through the blocks' calls, each
// finished trade and gift reaching the server's trade log.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dravo::net::ClientMessage;

// Appended to the starter's manifest, so it opens with a newline and holds only tables: a bare key
// would fall into whichever table the manifest ends with. `rock` is locked to give `tradable` a
// name to turn down, and the recipe makes a plank of a single wood, which the wood counts of the
// two-player test rely on.
const char* blocks = R"(
[blocks.inventory]
version = "1"

[blocks.currency]
version = "1"

[blocks.crafting]
version = "1"

[blocks.trading]
version = "1"

[blocks.trading.settings]
min_minutes = 0
locked = ["rock"]

[[recipes]]
id = "plank"
inputs = ["wood"]
output = "plank"
)";

TEST(CliTrading, CallsWithoutAPlayerReachTheTest) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "market";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    std::ofstream(dir / "tovlen.toml", std::ios::app) << blocks;
    fs::create_directories(dir / "server");
    // `trading.window` is given nil on purpose: `pcall` catches the error, and its message is
    // logged after "window false" for the test to read. With no player to name, the `gift_ask`
    // text shows "?" in the name's place.
    std::ofstream(dir / "server" / "market.luau") << R"(local trading = require("@blocks/trading")
task.spawn(function()
    task.wait(0.2)
    log(`tradable wood {trading.tradable("wood")} rock {trading.tradable("rock")} coin {trading.tradable("coin")}`)
    log(`say {trading.say("players", nil, "", 0)} / {trading.say("gift_ask", nil, "coin", 5)}`)
    log(`engine ui {trading.ui()}`)
    local ok, err = pcall(trading.window, nil)
    log(`window {ok} {err}`)
end)
)";
    // Without the starter's own test, market.luau is the only file left to pass or fail.
    fs::remove(dir / "tests" / "start.luau");
    // With mark 0 a wait also finds lines logged before it began, so the script can log each line
    // just once and the test can't come too late for it.
    std::ofstream(dir / "tests" / "market.luau") << R"(-- Every line the server logged counts (mark 0).
assert(test.expectEvent("tradable wood true rock false coin true", 10, 0))
assert(test.expectEvent("say Trade or gift / Give 5 coins to ?", 5, 0))
assert(test.expectEvent("engine ui true", 5, 0))
local window = test.expectEvent("window false", 5, 0)
assert(window:find("argument 0: expected a player entity"), window)
)";
    const auto run = e2e::run_cli({"test", dir.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("PASS market.luau"), std::string::npos) << run.out << run.err;
}

// The players' requests, answered through the blocks' calls: a craft, a trade of what was
// crafted (asked, accepted, offered, ready on both sides, confirmed after the wait) and a gift.
const char* play_script = R"(local crafting = require("@blocks/crafting")
local inventory = require("@blocks/inventory")
local trading = require("@blocks/trading")

Remote.event("Craft", {})
Remote.event("Trade", {})
Remote.event("Gift", {})

local function other(player)
    for _, p in Players.all() do
        if p.id ~= player.id then
            return p
        end
    end
    return nil
end

Remote.on("Craft", function(player)
    inventory.give(player, "wood", 3)
    crafting.craft(player, "plank")
end)
Remote.on("Trade", function(player)
    local bob = other(player)
    log(`asked {trading.request(player, bob)} accepted {trading.accept(bob, player)}`)
    trading.offer(player, "plank", 1)
    trading.ready(player)
    trading.ready(bob)
    task.wait(3.5)
    log(`confirmed {trading.confirm(player)} {trading.confirm(bob)}`)
end)
Remote.on("Gift", function(player)
    trading.gift(player, other(player), "wood", 2)
end)
crafting.onCrafted(function(player, recipe, qty)
    log(`{Players.name(player)} crafted {qty} {recipe}`)
end)
trading.onCompleted(function(a, b, aGives, bGives)
    log(`{Players.name(a)} traded {aGives[1].count} {aGives[1].id} to {Players.name(b)} for {#bGives} lines, now {inventory.count(b, "plank")}`)
end)
trading.onGifted(function(from, to, gift)
    log(`{Players.name(from)} gave {Players.name(to)} {gift.count} {gift.id}, now {inventory.count(to, "wood")}`)
end)
trading.onRefused(function(player, reason)
    log(`refused {Players.name(player)} {reason}`)
end)
)";

// The ASSERT returns from this helper only, not from the test that called it. After a failed send
// the test goes on to its next wait for a server line.
void remote(e2e::GameClient& client, std::string name) {
    ASSERT_TRUE(client.send({ClientMessage::Remote{std::move(name), {}}}));
}

// The steps build on each other. "Craft" gives ann 3 wood and the recipe uses 1, which leaves a
// plank to trade and exactly the 2 wood of the gift. Each request goes out only after the wait for
// the step before it.
TEST(CliTrading, TwoPlayersCraftTradeAndGiveUnderDev) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "bazaar";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    std::ofstream(dir / "tovlen.toml", std::ios::app) << blocks;
    fs::create_directories(dir / "server");
    std::ofstream(dir / "server" / "play.luau") << play_script;
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;
    auto ann = e2e::GameClient::connect(url);
    ASSERT_TRUE(ann) << ann.error();
    ASSERT_TRUE((*ann)->join("ann", 30s)) << dev.out << dev.err;
    // Both players must be in the game before "Trade": the script's `other` picks the first player
    // who isn't the sender, and returns nil when ann is alone.
    auto bob = e2e::GameClient::connect(url);
    ASSERT_TRUE(bob) << bob.error();
    ASSERT_TRUE((*bob)->join("bob", 30s)) << dev.out << dev.err;

    remote(**ann, "Craft");
    // An ASSERT, since without the plank there is nothing to offer and the later waits would only
    // run out.
    ASSERT_TRUE(dev.wait_for_out("ann crafted 1 plank")) << dev.out << dev.err;
    remote(**ann, "Trade");
    EXPECT_TRUE(dev.wait_for_out("asked true accepted true")) << dev.out << dev.err;
    // The partner of the last to confirm comes first.
    EXPECT_TRUE(dev.wait_for_out("ann traded 1 plank to bob for 0 lines, now 1"))
        << dev.out << dev.err;
    // This line is logged after the script's 3.5 s wait and both confirm calls.
    EXPECT_TRUE(dev.wait_for_out("confirmed true true")) << dev.out << dev.err;
    remote(**ann, "Gift");
    EXPECT_TRUE(dev.wait_for_out("ann gave bob 2 wood, now 2")) << dev.out << dev.err;
    // The log line may come on either stream. The wait on standard output starts only once the one
    // on standard error has given up.
    EXPECT_TRUE(dev.wait_for_err("trade: player ") || dev.wait_for_out("trade: player "))
        << dev.out << dev.err;
    EXPECT_TRUE(dev.wait_for_err("gift: player ") || dev.wait_for_out("gift: player "))
        << dev.out << dev.err;
    // Looked at after all the steps, so a refusal logged during any of them and read by now fails
    // the test.
    EXPECT_EQ(dev.out.find("refused"), std::string::npos) << dev.out;
    EXPECT_EQ(dev.err.find("script error"), std::string::npos) << dev.out << dev.err;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.out << dev.err;
}

}  // namespace
