// NPCs in a whole game folder under `test`: the server script spawns NPCs, starts a wave and
// walks an NPC around a wall through `@blocks/npcs` (a goal past the floor's edge, however far,
// aims at the floor cell nearest to it and is walked to until the next order replaces it; one
// high above every floor has no path), logging what it hears; the Luau test waits on the lines and finds the
// NPCs among the entities.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;
using e2e::run_cli;
using e2e::TempDir;

void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(CliNpcs, SpawnWaveAndWalkThroughTheBlocksModule) {
    TempDir home;
    const fs::path dir = home.path() / "game";
    write(dir / "tovlen.toml",
          "name = \"Npcs\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n"
          "[blocks.health]\nversion = \"1\"\n[blocks.npcs]\nversion = \"1\"\n"
          "[blocks.npcs.settings]\nkinds = [\"imp\", \"guard\"]\n"
          "behaviours = [\"idle\", \"guard\"]\nteam = [\"\", \"\"]\nwave_rate = 10\n");
    write(dir / "scene.json",
          R"({"entities": [
  {"id": "floor", "components": {"Transform": {"position": [0, -0.5, 0]}, "Part": {"size": [40, 1, 40]}}},
  {"id": "wall", "components": {"Transform": {"position": [0, 1.5, -3]}, "Part": {"size": [6, 3, 0.4]}}}
]})");
    write(dir / "server" / "main.luau", R"(local Npcs = require("@blocks/npcs")
local walker = nil
Npcs.onWaveCleared(function(n)
    log(`cleared {n}`)
end)
Npcs.onArrived(function(npc)
    log(`arrived {npc == walker}`)
end)
task.spawn(function()
    task.wait(0.3)
    log(`engine calls hidden {Npcs.find_npc_path == nil}`)
    walker = Npcs.spawn("guard", Vector3.new(0, 0, 0))
    log(`ghost {Npcs.spawn("ghost", Vector3.new(0, 0, 0)) == nil}`)
    log(`far away {Npcs.moveTo(walker, Vector3.new(1e9, 1, 1e9))}`)
    -- Goals past the floor's edge (x and z from -20 to 20) and the floor cells they aim at.
    local past = {
        { Vector3.new(30, 1, 3.1), Vector3.new(19.75, 0, 3.25) },
        { Vector3.new(4000, 1, 3.1), Vector3.new(19.75, 0, 3.25) },
        { Vector3.new(1e6, 1, 3.1), Vector3.new(19.75, 0, 3.25) },
        { Vector3.new(-1e9, 1, 3.1), Vector3.new(-19.75, 0, 3.25) },
        { Vector3.new(1e9, 1, 1e9), Vector3.new(19.75, 0, 19.75) },
    }
    for i, case in past do
        local walking = Npcs.moveTo(walker, case[1])
        local aim = World.get(walker, "Npc").goal
        local want = case[2]
        local off = math.abs(aim.X - want.X) + math.abs(aim.Y - want.Y) + math.abs(aim.Z - want.Z)
        log(string.format("goal %d aimed %s at %.2f %.2f %.2f", i, tostring(walking and off < 1e-3),
            aim.X, aim.Y, aim.Z))
    end
    log(`moved {Npcs.moveTo(walker, Vector3.new(0, 0, -6))}`)
    log(`up high {Npcs.moveTo(walker, Vector3.new(0, 50, -6))}`)
    Npcs.startWave(3, { "imp" }, { 2 })
    task.wait(0.5)
    local imps = Npcs.alive("imp")
    log(`imps {#imps}`)
    for _, imp in imps do
        Npcs.despawn(imp)
    end
end)
)");
    write(dir / "tests" / "npcs.luau", R"(local mark = test.eventMark()
test.expectEvent("engine calls hidden true", 10, mark)
test.expectEvent("ghost true", 10, mark)
test.expectEvent("far away true", 10, mark)
for i = 1, 5 do
    test.expectEvent(`goal {i} aimed true`, 10, mark)
end
test.expectEvent("moved true", 10, mark)
test.expectEvent("up high false", 10, mark)
test.expectEvent("imps 2", 10, mark)
test.expectEvent("cleared 3", 10, mark)
test.expectEvent("arrived true", 20, mark)
local npcs = test.entities({ component = "Npc" })
assert(#npcs == 1, `one NPC left, not {#npcs}`)
)");
    const auto run = run_cli({"test", dir.string()},
                             {.env = {{"XDG_CONFIG_HOME", (home.path() / "config").string()}}});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("PASS npcs.luau"), std::string::npos) << run.out << run.err;
}

// A script's first `Npcs.moveTo` on a floor of 400 m, whose grid is the largest a grid gets,
// answers: building the grid is the engine's work and not the calling script's, under the
// room's real budget.
TEST(CliNpcs, TheFirstMoveToOnTheLargestFloorAnswers) {
    TempDir home;
    const fs::path dir = home.path() / "game";
    write(dir / "tovlen.toml",
          "name = \"Npcs\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n"
          "[blocks.health]\nversion = \"1\"\n[blocks.npcs]\nversion = \"1\"\n"
          "[blocks.npcs.settings]\nkinds = [\"guard\"]\nbehaviours = [\"idle\"]\nteam = [\"\"]\n");
    write(dir / "scene.json",
          R"({"entities": [
  {"id": "floor", "components": {"Transform": {"position": [0, -0.5, 0]}, "Part": {"size": [400, 1, 400]}}}
]})");
    write(dir / "server" / "main.luau", R"(local Npcs = require("@blocks/npcs")
task.spawn(function()
    task.wait(0.3)
    local walker = Npcs.spawn("guard", Vector3.new(0, 0, 0))
    task.wait()
    log(`first move {Npcs.moveTo(walker, Vector3.new(6, 0, 4))}`)
end)
)");
    write(dir / "tests" / "first_move.luau", R"(local mark = test.eventMark()
test.expectEvent("first move true", 10, mark)
)");
    const auto run = run_cli({"test", dir.string()},
                             {.env = {{"XDG_CONFIG_HOME", (home.path() / "config").string()}}});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("PASS first_move.luau"), std::string::npos) << run.out << run.err;
}

}  // namespace
