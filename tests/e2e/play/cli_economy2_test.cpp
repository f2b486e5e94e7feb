// The economy blocks through the real binary: `check` refuses bad `[[recipes]]` and
// `[[currencies]]` rows with their messages, and `tovlen-cli test` on a game whose server
// script logs what the crafting calls that need no player answer (recipe lists, needs, the
// engine menu switch); the Luau test waits for those lines with `test.expectEvent`.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;

// The leading newline keeps the first table header on its own line, however the manifest it is
// appended to ends.
const char* blocks = R"(
[blocks.inventory]
version = "1"

[blocks.currency]
version = "1"

[blocks.crafting]
version = "1"
)";

TEST(CliEconomy2, CheckRefusesBadRecipeAndCurrencyRows) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "rows";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    // Each row breaks one rule: "Plank" has a capital letter, "torch:1-3" gives a range where a
    // single count belongs, "coins" is a taken name, and a start of 10 exceeds a max of 5.
    std::ofstream(dir / "tovlen.toml", std::ios::app) << blocks << R"(
[[recipes]]
id = "Plank"
inputs = ["wood"]
output = "plank"

[[recipes]]
id = "torch"
inputs = ["stick"]
output = "torch:1-3"

[[currencies]]
id = "coins"

[[currencies]]
id = "wood"
start = 10
max = 5
)";
    const auto run = e2e::run_cli({"check", dir.string()});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    const std::string report = run.out + run.err;
    // The messages are looked for in both streams joined together. All four must come from the one
    // run, so `check` may not stop at the first bad row.
    for (const char* message :
         {"a recipe id is [a-z0-9_]{1,32}",
          "\"torch:1-3\" is not an item spec (\"wood\" or \"wood:2\")",
          "\"coins\" is the Wallet's name: pick another id", "wood: `start` is above `max`"}) {
        EXPECT_NE(report.find(message), std::string::npos) << message << "\n" << report;
    }
}

TEST(CliEconomy2, CraftingCallsReachTheTest) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "forge";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    // The plank recipe names wood twice, as 1 and as 2, so its needs must be summed to the
    // "wood:3" the Luau test expects. Only the sword has a station.
    std::ofstream(dir / "tovlen.toml", std::ios::app) << blocks << R"(
[[recipes]]
id = "plank"
inputs = ["wood", "wood:2"]
output = "plank:2"

[[recipes]]
id = "sword"
inputs = ["plank:2", "stone"]
output = "sword"
station = "anvil"

[[currencies]]
id = "gems"
)";
    fs::create_directories(dir / "server");
    // Asking for the needs of an unknown recipe raises an error. The pcall turns it into `false`
    // and a message, which can then be logged for the test to read.
    std::ofstream(dir / "server" / "forge.luau") << R"(local crafting = require("@blocks/crafting")
task.spawn(function()
    task.wait(0.2)
    log(`anywhere {table.concat(crafting.recipes(), ",")}`)
    log(`plank needs {table.concat(crafting.needs("plank"), ",")}`)
    log(`menu {crafting.ui()}`)
    local ok, err = pcall(crafting.needs, "boat")
    log(`boat {ok} {err}`)
end)
)";
    fs::remove(dir / "tests" / "start.luau");
    // `find` takes a Lua pattern, so the square brackets of the message are escaped with %.
    std::ofstream(dir / "tests" / "forge.luau") << R"(-- Every line the server logged counts (mark 0).
assert(test.expectEvent("anywhere plank", 10, 0))
assert(test.expectEvent("plank needs wood:3", 5, 0))
assert(test.expectEvent("menu true", 5, 0))
local boat = test.expectEvent("boat false", 5, 0)
assert(boat:find('no recipe "boat" in %[%[recipes%]%]'), boat)
)";
    const auto run = e2e::run_cli({"test", dir.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The PASS line shows that this test file really ran, which a zero exit status alone would
    // not.
    EXPECT_NE(run.out.find("PASS forge.luau"), std::string::npos) << run.out << run.err;
}

}  // namespace
