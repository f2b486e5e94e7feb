// `tovlen-cli test` on a game whose server script uses the economy blocks' calls that need no
// player (loot rolls and drops, spawned pickups) and logs what they gave; the Luau test waits
// for those lines with `test.expectEvent`.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;

// The numbers leave nothing to chance: the only entry has min and max 2, so two rolls give 4 gems,
// and the guaranteed key makes the result "gem:4,key:1". A drop of the table therefore makes two
// pickups, one for each item.
const char* manifest_tail = R"(
[blocks.inventory]
version = "1"

[blocks.currency]
version = "1"

[blocks.loot]
version = "1"

[blocks.pickups]
version = "1"

[[loot]]
id = "chest"
rolls = 2
guaranteed = ["key"]

[[loot_entries]]
table = "chest"
item = "gem"
min = 2
max = 2
)";

// The onDropped callback is registered before the task makes its drop, so the drop at height 3 is
// reported through it as well as by the returned list.
const char* server_script = R"(local loot = require("@blocks/loot")
local pickups = require("@blocks/pickups")
loot.onDropped(function(from, position)
    log(`dropped {from} at {position.Y}`)
end)
task.spawn(function()
    task.wait(0.2)
    log(`rolled {table.concat(loot.roll("chest"), ",")}`)
    log(`odds {loot.odds("chest")[1]}`)
    local dropped = loot.drop("chest", Vector3.new(0, 3, 0))
    log(`dropped {#dropped} pickups`)
    local coin = pickups.spawn("coin", 5, Vector3.new(2, 1, 2))
    log(`spawned {World.get(coin, "Pickup").count} {World.get(coin, "Pickup").item}`)
end)
)";

// The odds are 100 because the chest has a single entry. "dropped 2 pickups" comes from the task
// and "dropped chest at 3" from the callback.
const char* test_script = R"(-- Every line the server logged since it started counts (mark 0).
local rolled = test.expectEvent("rolled ", 10, 0)
assert(rolled:find("gem:4,key:1"), rolled)
assert(test.expectEvent("odds 100", 5, 0))
assert(test.expectEvent("dropped 2 pickups", 5, 0))
assert(test.expectEvent("dropped chest at 3", 5, 0))
assert(test.expectEvent("spawned 5 coin", 5, 0))
)";

TEST(CliTestEconomy, LootAndPickupCallsReachTheTest) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "vault";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    std::ofstream(dir / "tovlen.toml", std::ios::app) << manifest_tail;
    fs::create_directories(dir / "server");
    std::ofstream(dir / "server" / "vault.luau") << server_script;
    // Takes away the starter's own test so that it does not run beside economy.luau; fs::remove
    // does not fail when the file is absent.
    fs::remove(dir / "tests" / "start.luau");
    std::ofstream(dir / "tests" / "economy.luau") << test_script;
    const auto run = e2e::run_cli({"test", dir.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("PASS economy.luau"), std::string::npos) << run.out << run.err;
}

}  // namespace
