// `tovlen-cli test` on a round-based game whose server script drives the rounds, teams and
// lobby blocks through `@blocks/...` and logs their events and answers; the Luau test waits for
// those lines with `test.expectEvent`. A test run has no players, so this covers the calls and
// events that need none: rounds started by hand, team names and split refusals, and the lobby
// choosing at once when no map offers a vote.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;

const char* manifest_tail = R"(
[blocks.teams]
version = "1"

[blocks.rounds]
version = "1"

[blocks.rounds.settings]
phases = ["hide", "seek"]
durations = [0.5]
ended_seconds = 0.5

[blocks.lobby]
version = "1"

[blocks.lobby.settings]
ui = false
)";

const char* server_script = R"(local rounds = require("@blocks/rounds")
local teams = require("@blocks/teams")
local lobby = require("@blocks/lobby")
rounds.onStarted(function()
    log("round started")
end)
rounds.onPhase(function(name: string)
    log(`phase {name}`)
end)
rounds.onEnded(function(reason: string)
    log(`ended {reason}`)
end)
lobby.onMapChosen(function(map: string, mode: string)
    log(`chosen <{map}>`)
end)
task.spawn(function()
    task.wait(0.2)
    log(`names {table.concat(teams.names(), ",")}`)
    local ok, err = pcall(teams.split, 5, {})
    log(`split refused {err}`)
    log(`lobby {lobby.state()}`)
    log(`next {lobby.setNext("nowhere")}`)
    log(`vote {lobby.startVote()} {lobby.state()} <{lobby.map()}>`)
    log(`start {rounds.start()} {rounds.start()}`)
end)
)";

const char* test_script = R"(assert(test.expectEvent("names red,blue", 10, 0))
assert(test.expectEvent("split refused", 5, 0):find("players must be a list of players"))
assert(test.expectEvent("lobby waiting", 5, 0))
assert(test.expectEvent("next false", 5, 0))
assert(test.expectEvent("vote true starting <>", 5, 0))
assert(test.expectEvent("start true false", 5, 0))
assert(test.expectEvent("chosen <>", 5, 0))
assert(test.expectEvent("round started", 5, 0))
assert(test.expectEvent("phase hide", 5, 0))
assert(test.expectEvent("phase seek", 5, 0))
assert(test.expectEvent("ended time", 5, 0))
)";

TEST(CliTestMatch, RoundsTeamsAndLobbyCallsReachTheTest) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "arena";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    std::ofstream(dir / "tovlen.toml", std::ios::app) << manifest_tail;
    fs::create_directories(dir / "server");
    std::ofstream(dir / "server" / "arena.luau") << server_script;
    fs::remove(dir / "tests" / "start.luau");
    std::ofstream(dir / "tests" / "match.luau") << test_script;
    const auto run = e2e::run_cli({"test", dir.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("PASS match.luau"), std::string::npos) << run.out << run.err;
}

}  // namespace
