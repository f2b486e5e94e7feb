// The economy blocks on a player's path under `dev --headless` with a real client joined over
// WebSockets on 127.0.0.1 (script log lines come on standard output, the server's own lines on
// standard error): in the sandbox starter a player buys at a stall, gathers a loot
// table, crafts and is granted a product by the dev store for its own prompt; in a fixture
// game a dropper claimed by the joined player pays it through a collector.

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
using morva::schema::Value;

// ASSERT_TRUE in a helper returns only from the helper: a failed send marks the test as failed,
// but the caller still goes on to its next wait. The name and the arguments are taken by value and
// moved into the message.
void remote(e2e::GameClient& client, std::string name, morva::schema::ValueList args) {
    ASSERT_TRUE(client.send({ClientMessage::Remote{std::move(name), std::move(args)}}));
}

// The player's requests, answered by the blocks' calls: a purchase at a stall, a loot table
// given, a craft, and a product prompted for the dev store.
const char* play_script = R"(local shop = require("@blocks/shop")
local loot = require("@blocks/loot")
local crafting = require("@blocks/crafting")
local inventory = require("@blocks/inventory")
local commerce = require("@blocks/commerce")

Remote.event("Buy", { stall = "" })
Remote.event("Gather", { from = "" })
Remote.event("Craft", { recipe = "" })

Remote.on("Buy", function(player, args)
    shop.buy(player, World.find(args.stall))
end)
Remote.on("Gather", function(player, args)
    loot.give(player, args.from)
end)
Remote.on("Craft", function(player, args)
    inventory.give(player, "wood", 1)
    crafting.craft(player, args.recipe)
end)
crafting.onCrafted(function(player, recipe, qty)
    log(`{Players.name(player)} crafted {qty} {recipe}`)
end)
commerce.onGranted(function(player, product, item, count)
    log(`{Players.name(player)} was granted {count} {item} for {product}`)
end)
Players.onJoined(function(player)
    task.wait()
    log(`prompted {commerce.prompt(player, "coin_pack")}`)
end)
)";

// The manifest and the script must be on disk before `dev` starts, and the prompt must have been
// made before the first CommerceBuy. Up to the repeated purchase, each request waits for its log
// line before the next one is sent, so a failure points at one step.
TEST(CliDevEconomy, APlayerBuysGathersCraftsAndIsGrantedByTheDevStore) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "camp";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "sandbox"}).status, 0);
    // The four lists line up by index: entry 0 prices coin_pack at 5 and grants 40 coin, the count
    // expected in the grant line below. Append mode keeps what the starter wrote, and the
    // temporary stream closes at the end of the statement, so the text is written out before `dev`
    // starts.
    std::ofstream(dir / "tovlen.toml", std::ios::app)
        << "\n[blocks.commerce]\nversion = \"1\"\n[blocks.commerce.settings]\n"
           "products = [\"coin_pack\"]\nprices = [5]\ngrants = [\"coin\"]\namounts = [40]\n";
    // An ofstream does not create directories, so this relies on the starter having made `server`.
    std::ofstream(dir / "server" / "play.luau") << play_script;
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;

    auto client = e2e::GameClient::connect(url);
    ASSERT_TRUE(client) << client.error();
    ASSERT_TRUE((*client)->join("tester", 30s)) << dev.out << dev.err;
    // The join callback logs this after a task.wait(), so seeing it means that the prompt was made
    // and returned true before any purchase is sent.
    ASSERT_TRUE(dev.wait_for_out("prompted true")) << dev.out << dev.err;

    // The play script logs nothing itself for Buy or Gather, so the lines expected for these two
    // requests come from outside it.
    remote(**client, "Buy", {Value::string("stall-builder")});
    EXPECT_TRUE(dev.wait_for_out("tester bought 10 cube for 3")) << dev.out << dev.err;
    remote(**client, "Gather", {Value::string("tree")});
    EXPECT_TRUE(dev.wait_for_out("tester gathered from a tree")) << dev.out << dev.err;
    remote(**client, "Craft", {Value::string("planks")});
    EXPECT_TRUE(dev.wait_for_out("tester crafted 1 planks")) << dev.out << dev.err;
    remote(**client, "CommerceBuy", {Value::string("coin_pack")});
    EXPECT_TRUE(dev.wait_for_out("tester was granted 40 coin for coin_pack")) << dev.out << dev.err;
    EXPECT_TRUE(dev.wait_for_err("dev store: granted coin_pack to player entity "))
        << dev.out << dev.err;
    // The receipt is honoured once: a second confirmation grants nothing.
    remote(**client, "CommerceBuy", {Value::string("coin_pack")});
    // This gather is a marker: it follows the repeated purchase on the same connection, so waiting
    // for its line gives a second grant time to show up before the output is searched.
    remote(**client, "Gather", {Value::string("rock")});
    ASSERT_TRUE(dev.wait_for_out("tester gathered from a rock")) << dev.out << dev.err;
    // If the grant line never came, `first` is npos and `first + 1` wraps to 0. The second search
    // then finds nothing either, so it is the earlier EXPECT that reports the missing grant.
    const auto first = dev.out.find("granted 40 coin");
    EXPECT_EQ(dev.out.find("granted 40 coin", first + 1), std::string::npos) << dev.out;
    EXPECT_EQ(dev.err.find("script error"), std::string::npos) << dev.out << dev.err;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.out << dev.err;
}

const char* dropper_manifest = R"(name = "Ore Works"
engine_api = 1
tick_hz = 30
max_players = 4

[blocks.inventory]
version = "1"

[blocks.currency]
version = "1"

[blocks.dropper]
version = "1"
)";

// The dropper box spans y 2.5 to 3.5 and the collector plate y 2.15 to 2.35, so the plate lies
// 0.15 below the box at the same x and z. The spawn point is 8 along x, clear of both.
const char* dropper_scene = R"({
  "entities": [
    { "id": "ground", "components": { "Transform": { "position": [0,-0.5,0] }, "Part": { "shape": "box", "size": [40,1,40], "body": "static" } } },
    { "id": "spawn", "components": { "Transform": { "position": [8,2,0] }, "SpawnPoint": {} } },
    { "id": "dropper", "components": { "Transform": { "position": [0,3,0] }, "Part": { "shape": "box", "size": [1,1,1], "body": "static" }, "Dropper": { "value": 4, "every": 0.5, "enabled": true } } },
    { "id": "collector", "components": { "Transform": { "position": [0,2.25,0] }, "Part": { "shape": "box", "size": [2,0.2,2], "body": "static" }, "Collector": { "multiplier": 1.5 } } }
  ]
}
)";

// The drop is paid to whoever claimed the dropper, so the claim is made as soon as a player joins.
// The balance is logged with each amount to show that the payment reached the wallet.
const char* dropper_script = R"(local dropper = require("@blocks/dropper")
local currency = require("@blocks/currency")
Players.onJoined(function(player)
    dropper.claim(World.find("dropper"), player)
end)
dropper.onCollected(function(owner, amount)
    log(`{Players.name(owner)} collected {amount}, holding {currency.balance(owner)}`)
end)
)";

TEST(CliDevEconomy, AClaimedDropperPaysItsOwnerThroughTheCollector) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "ore";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    // Opened without append, so this replaces the starter's manifest instead of adding to it.
    std::ofstream(dir / "tovlen.toml") << dropper_manifest;
    std::ofstream(dir / "scene.json") << dropper_scene;
    fs::create_directories(dir / "server");
    std::ofstream(dir / "server" / "ore.luau") << dropper_script;
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;
    auto client = e2e::GameClient::connect(url);
    ASSERT_TRUE(client) << client.error();
    ASSERT_TRUE((*client)->join("miner", 30s)) << dev.out << dev.err;
    // A drop worth 4 times the multiplier 1.5 pays 6, so the balance reads 6 and then 12. The
    // second line shows that the payments add up and that the dropper goes on after its first
    // drop.
    EXPECT_TRUE(dev.wait_for_out("miner collected 6, holding 6")) << dev.out << dev.err;
    EXPECT_TRUE(dev.wait_for_out("miner collected 6, holding 12")) << dev.out << dev.err;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.out << dev.err;
}

}  // namespace
