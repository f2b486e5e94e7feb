// The pets block through the real binary: `tovlen-cli test` on a game whose server script logs
// what the pets calls that need no player answer (odds, kinds, names, refusal texts), checked by
// the Luau test with `test.expectEvent`; and `dev --headless` with a real client joined over
// WebSockets on 127.0.0.1, whose saved pets come back (`Loaded`) and whose server script gives a
// pet, adds experience and logs the `LeveledUp` order, the next cost and the errors.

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

const char* manifest_tail = R"(
[blocks.inventory]
version = "1"
[blocks.currency]
version = "1"
[blocks.loot]
version = "1"
[blocks.save]
version = "1"
[blocks.pets]
version = "1"

[[pets]]
id = "cat"
boost = { coins = 1.5 }
[[pets]]
id = "unicorn"
name = "Sparkle"
rarity = "legendary"

[[eggs]]
id = "basic_egg"
price = 100

[[loot_entries]]
table = "basic_egg"
item = "cat"
weight = 9
[[loot_entries]]
table = "basic_egg"
item = "unicorn"
weight = 1
)";

// Writes the fixture game into `dir` with the server script.
void write_game(const fs::path& dir, const char* server) {
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    std::ofstream(dir / "tovlen.toml", std::ios::app) << manifest_tail;
    fs::create_directories(dir / "server");
    std::ofstream(dir / "server" / "pets.luau") << server;
    fs::remove(dir / "tests" / "start.luau");
}

TEST(CliPets, OddsNamesAndRefusalsReachTheTest) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "eggs";
    write_game(dir, R"(local pets = require("@blocks/pets")
task.spawn(function()
    task.wait(0.2)
    for _, o in pets.odds("basic_egg") do
        log(`odds {o.kind} {o.chance}`)
    end
    log(`kinds {table.concat(pets.kinds("basic_egg"), ",")}`)
    log(`names {pets.kindName("unicorn")} {pets.kindRarity("unicorn")} {pets.eggName("basic_egg")}`)
    log(`slots {pets.slots()} shine {pets.shinyChance()} hatch {pets.hatchSeconds()}`)
    local ok, err = pcall(pets.kinds, "gold")
    log(`gold {ok} {err}`)
    ok, err = pcall(pets.kindName, "ghost")
    log(`ghost {ok} {err}`)
end)
)");
    std::ofstream(dir / "tests" / "eggs.luau") << R"(assert(test.expectEvent("odds cat 90", 10, 0))
assert(test.expectEvent("odds unicorn 10", 5, 0))
assert(test.expectEvent("kinds cat,unicorn", 5, 0))
assert(test.expectEvent("names Sparkle legendary Basic egg", 5, 0))
assert(test.expectEvent("slots 3 shine 1 hatch 2.5", 5, 0))
local gold = test.expectEvent("gold false", 5, 0)
assert(gold:find('no egg "gold"; add an %[%[eggs%]%] row with id = "gold"'), gold)
local ghost = test.expectEvent("ghost false", 5, 0)
assert(ghost:find('no pet "ghost"; add a %[%[pets%]%] row with id = "ghost"'), ghost)
)";
    const auto run = e2e::run_cli({"test", dir.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("PASS eggs.luau"), std::string::npos) << run.out << run.err;
}

TEST(CliPets, AJoinedPlayersPetsLevelUpInOrder) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "pen";
    write_game(dir, R"(local pets = require("@blocks/pets")
pets.onLeveledUp(function(player, id, level)
    log(`leveled {id} {level}`)
end)
pets.onLoaded(function(player)
    log(`loaded {#pets.owned(player)}`)
    local id = pets.give(player, "cat")
    log(`given {id}`)
    log(`level {pets.addXp(player, id, 77)} next {pets.nextXp(player, id)}`)
    log(`equip {pets.equip(player, id)} boost {pets.boost(player, "coins")}`)
    local ok, err = pcall(pets.kind, player, 7)
    log(`seven {ok} {err}`)
    ok, err = pcall(pets.give, player, "ghost")
    log(`ghost {ok} {err}`)
end)
)");
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;
    auto client = e2e::GameClient::connect(url);
    ASSERT_TRUE(client) << client.error();
    ASSERT_TRUE((*client)->join("keeper", 30s)) << dev.out << dev.err;
    for (const char* line :
         {"loaded 0", "given 1", "leveled 1 2", "leveled 1 3", "level 3 next 104",
          "equip true boost 1.6", "seven false", "the player has no pet 7", "ghost false"}) {
        EXPECT_TRUE(dev.wait_for_out(line)) << line << "\n" << dev.out << dev.err;
    }
    // One event per level gained, lowest first.
    EXPECT_LT(dev.out.find("leveled 1 2"), dev.out.find("leveled 1 3"));
    EXPECT_EQ(dev.err.find("script error"), std::string::npos) << dev.out << dev.err;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.out << dev.err;
}

}  // namespace
