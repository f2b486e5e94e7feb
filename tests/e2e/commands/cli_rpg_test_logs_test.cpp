// `tovlen-cli test` on a copy of the rpg starter whose extra server script logs the names the
// rpg block gives items and the errors of `@blocks/rpg` calls it refuses; the copy's Luau test
// expects exactly those lines among the server's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;

// Item names (with a name, one named apart from its id, no row), then refused calls: a missing
// player, values that are no player, the wrapper's own checks and a missing argument.
constexpr const char* k_probe = R"(local Rpg = require("@blocks/rpg")
task.spawn(function()
    task.wait(0.2)
    for _, item in { "potion", "gold_coin", "iron_sword", "ghost" } do
        log(`name {item} = {Rpg.itemName(item)}`)
    end
    log(`ui {Rpg.ui()}`)
    local function refused(what, fn, ...)
        local ok, err = pcall(fn, ...)
        log(`refused {what} {ok} {err}`)
    end
    refused("travel", Rpg.travel, nil, "town", 1, 1)
    refused("party", Rpg.party, 7)
    refused("setFlag", Rpg.setFlag, "Fox", "met_elder")
    refused("options", Rpg.startBattle, nil, "slimes", 5)
    refused("moment", Rpg.onBattle, "middle", function() end)
    refused("handler", Rpg.onSkill, "slash", 5)
    refused("count", Rpg.itemName)
end)
)";

// The whole line of each, after the script's name.
const char* const k_lines[] = {
    "name potion = Potion",
    "name gold_coin = Old Coin",
    "name iron_sword = Iron Sword",
    "name ghost = ghost",
    "ui true",
    "refused travel false argument 0: expected a player entity",
    "refused party false rpg.party: argument player: expected Entity?, got integer",
    "refused setFlag false rpg.set_flag: argument player: expected Entity?, got string",
    "refused options false Rpg.startBattle: the options must be a table",
    "refused moment false Rpg.onBattle: \"middle\" is not \"start\", \"round_end\" or \"end\"",
    "refused handler false invalid argument #2 to 'onSkill' (function expected, got number)",
    "refused count false rpg.item_name: argument item: expected string, got nil",
};

// `text` as a Luau pattern matching it literally, to the end of the line.
std::string literal_pattern(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string_view("^$()%.[]*+-?").find(c) != std::string_view::npos) out += '%';
        out += c;
    }
    return out + "$";
}

// A Luau string literal of `text`.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

TEST(CliRpgTestLogs, TheLuauTestExpectsTheNamesAndRefusalsTheServerLogs) {
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), "rpg-2d");
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir / "server" / "probe.luau") << k_probe;
    std::string test = "-- Every line the server logged since it started counts (mark 0).\n";
    for (const char* line : k_lines) {
        test += "assert(test.expectEvent(" + quoted(": " + literal_pattern(line)) + ", 10, 0))\n";
    }
    fs::create_directories(dir / "tests");
    std::ofstream(dir / "tests" / "rpg.luau") << test;

    const auto run = e2e::run_cli(
        {"test", dir.string()}, {.env = {{"XDG_CONFIG_HOME", (home.path() / "config").string()}}});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("PASS rpg.luau"), std::string::npos) << run.out << run.err;

    // A line the server never logged fails the same test.
    std::ofstream(dir / "tests" / "rpg.luau")
        << "assert(test.expectEvent(" << quoted(": " + literal_pattern("name potion = Elixir"))
        << ", 3, 0))\n";
    const auto wrong = e2e::run_cli(
        {"test", dir.string()}, {.env = {{"XDG_CONFIG_HOME", (home.path() / "config").string()}}});
    EXPECT_NE(wrong.status, 0) << wrong.out << wrong.err;
    EXPECT_NE(wrong.err.find("FAIL rpg.luau"), std::string::npos) << wrong.out << wrong.err;
}

}  // namespace
