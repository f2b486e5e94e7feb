// Block functions that check their own arguments, called from Luau: a missing or wrongly typed
// argument reaches the block's native, whose refusals come in its own order and words, and a
// nil where the block reads a switch switches it off.

#include <gtest/gtest.h>

#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/players/joins.h"

namespace dravo::script {
namespace {

const std::string own_checks_manifest = R"(
[blocks.inventory]
version = "1"
[blocks.chat]
version = "1"
[blocks.quests]
version = "1"
[blocks.pickups]
version = "1"
[blocks.currency]
version = "1"
[blocks.save]
version = "1"
[blocks.dropper]
version = "1"
)";

// A server world with the blocks of the manifest and one player, ann, whom scripts find as
// Players.all()[1].
struct OwnChecks : testing::HostFixture {
    OwnChecks() {
        world = morva::blocks::testing::manifest_world(own_checks_manifest);
        sync();
        morva::world::join_player_entity(world, "ann");
        // Gives the block systems one pass with ann in the world before a script makes its first
        // call.
        morva::world::run_block_systems(world, 0);
    }
    // Loads the source as the server's main script, steps once and gives the log. A load error is
    // reported as a failure but does not stop the run, so the log is still compared.
    std::vector<std::string> run(const std::string& source) {
        auto errors = load_scripts(
            host, std::vector<package::Script>{{package::Side::Server, "main", source}}, world);
        if (errors && !errors->empty()) ADD_FAILURE() << (*errors)[0].message;
        // Entities are spawned from tasks, not while the scripts load.
        step();
        // Taken after the step, so the lines logged while loading come first and those of delayed
        // tasks follow.
        return take_log();
    }
};

TEST(OwnArgumentChecks, RefusalsFromLuauInTheBlocksOwnOrder) {
    OwnChecks f;
    // Chat.say with a player and nil is no error: pcall gives true and the block answers false. A
    // table as the count is read as 0 and refused by the block's minimum of 1, while NaN is
    // refused in other words that name the function and the parameter. The dropper is switched on
    // only after nil has switched it off, so both directions are seen.
    EXPECT_EQ(f.run(R"(
        local Chat = require("@blocks/chat")
        local Quests = require("@blocks/quests")
        local pickups = require("@blocks/pickups")
        local dropper = require("@blocks/dropper")
        local p = Players.all()[1]
        log(pcall(Chat.say))
        log(pcall(Chat.say, p, nil))
        log(pcall(Chat.mute, "nobody", true))
        log(pcall(Quests.start))
        log(pcall(pickups.spawn, "gem", 1, 5, nil))
        log(pcall(pickups.spawn, "gem", {}, Vector3.new(0, 0, 0)))
        log(pcall(pickups.spawn, "gem", 0 / 0, Vector3.new(0, 0, 0)))
        task.delay(0, function()
            local d = World.spawn({ Dropper = {} })
            dropper.enable(d, nil)
            log(World.get(d, "Dropper").enabled)
            dropper.enable(d, true)
            log(World.get(d, "Dropper").enabled)
            log(pcall(dropper.enable, 5, true))
        end)
    )"),
              (std::vector<std::string>{
                  "main: false argument 0: expected a player entity",
                  "main: true false",
                  "main: false argument 0: expected a player entity",
                  "main: false argument 0: expected a player entity",
                  "main: false argument 3: expected a position",
                  "main: false a pickup holds at least 1, not 0",
                  "main: false pickups.spawn: argument count: expected a whole number, got NaN",
                  "main: false",
                  "main: true",
                  "main: false argument 0: expected a dropper",
              }));
}

}  // namespace
}  // namespace dravo::script
