// `tovlen-cli test` on a game whose server script damages, kills and stacks statuses on a
// non-player character through the health and abilities blocks and logs their events; the Luau
// test waits for those lines with `test.expectEvent`.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;

// With stack = "add", two applications make 2 stacks, and at 2 damage per stack the poison deals 4
// at a time, the "damaged 4" the Luau test waits for. Changing either number here changes that
// line.
const char* manifest_tail = R"(
[blocks.health]
version = "1"

[blocks.abilities]
version = "1"

[[status]]
id = "poison"
stack = "add"
max_stacks = 3
damage_over_time = 2
)";

// The guard starts at 30, so 10 damage leaves the 20 in "after 20". The 1.2 s wait lets the poison
// deal its damage before the kill; without it the guard would die first and "damaged 4" might
// never be logged. The kill passes nil as its source, hence "died true".
const char* server_script = R"(local health = require("@blocks/health")
local abilities = require("@blocks/abilities")
health.onDamaged(function(target, amount, source)
    log(`damaged {amount}`)
end)
health.onDied(function(target, killer)
    log(`died {killer == nil}`)
end)
abilities.onApplied(function(entity, status, stacks)
    log(`applied {status} {stacks}`)
end)
abilities.onExpired(function(entity, status)
    log(`expired {status}`)
end)
task.spawn(function()
    task.wait(0.2)
    local guard = World.spawn({
        Transform = { position = Vector3.new(0, 20, 0) },
        Health = { current = 30, max = 100, respawn_at = 0 },
    })
    log(`after {health.damage(guard, 10, nil)}`)
    abilities.apply(guard, "poison", 5, nil)
    abilities.apply(guard, "poison", 5, nil)
    log(`stacks {abilities.has(guard, "poison")}`)
    local ok, err = pcall(health.respawn, guard)
    log(`respawn refused {err}`)
    task.wait(1.2)
    health.kill(guard, nil)
    log(`alive {health.isAlive(guard)}`)
end)
)";

// Each search starts at mark 0, so the assertions check that a line was logged, not the order of
// the lines. The first wait is the longest, 60 s against 20 s for the rest.
const char* test_script = R"(assert(test.expectEvent("after 20", 60, 0))
assert(test.expectEvent("damaged 10", 20, 0))
assert(test.expectEvent("applied poison 2", 20, 0))
assert(test.expectEvent("stacks 2", 20, 0))
assert(test.expectEvent("respawn refused", 20, 0):find("is not a player"))
assert(test.expectEvent("damaged 4", 20, 0))
assert(test.expectEvent("died true", 20, 0))
assert(test.expectEvent("expired poison", 20, 0))
assert(test.expectEvent("alive false", 20, 0))
)";

TEST(CliTestCombat, HealthAndStatusCallsReachTheTest) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "arena";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    // Opened for appending, since the tables are added to the manifest that `init` wrote; a plain
    // open would truncate it.
    std::ofstream(dir / "tovlen.toml", std::ios::app) << manifest_tail;
    fs::create_directories(dir / "server");
    // The temporary stream closes at the end of the statement, so the script is on disk before the
    // CLI starts.
    std::ofstream(dir / "server" / "arena.luau") << server_script;
    fs::remove(dir / "tests" / "start.luau");
    std::ofstream(dir / "tests" / "combat.luau") << test_script;
    const auto run = e2e::run_cli({"test", dir.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("PASS combat.luau"), std::string::npos) << run.out << run.err;
}

}  // namespace
