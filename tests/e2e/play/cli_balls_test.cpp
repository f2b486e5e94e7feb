// Balls and hands-on physics in whole game folders under `test`: a server script pushes and
// places a ball into a bumper and through a trigger box and flips a flipper, hearing `onHit`
// and `onEnter`; another breaks a part with a blast and hears `onBroken` and `onExploded`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;
using e2e::run_cli;
using e2e::TempDir;

// Makes the parent folders first, since an ofstream does not, and closes the file before
// returning, so the CLI finds it complete.
void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Builds a complete game in a temporary home, runs `test` on it and returns both streams joined,
// so a caller can search the text after the folder is gone. `blocks` goes last in the settings
// because in TOML a plain key after a table header would belong to that table.
std::string run_test(const std::string& blocks, const std::string& scene,
                     const std::string& server, const std::string& test) {
    TempDir home;
    const fs::path dir = home.path() / "game";
    write(dir / "tovlen.toml",
          "name = \"Balls\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n" + blocks);
    write(dir / "scene.json", scene);
    write(dir / "server" / "main.luau", server);
    write(dir / "tests" / "play.luau", test);
    const auto run = run_cli({"test", dir.string()},
                             {.env = {{"XDG_CONFIG_HOME", (home.path() / "config").string()}}});
    // EXPECT rather than ASSERT: gtest's fatal checks need a function that returns void, and the
    // caller still gets the output to search.
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    return run.out + run.err;
}

// The ball goes through both callbacks in a chain: the push leads to the hit, and the hit handler
// itself sends the ball on to the trigger. If the hit is not heard, the enter line never comes
// either.
TEST(CliBallsTest, ABallHitsABumperEntersATriggerAndAFlipperRises) {
    // The floor's top is at y = 0 and the ball has radius 0.1, so at y = 0.1 it rests on it.
    // Pushed along +x, it meets the bumper's near face at 3 - 0.2 = 2.8. The handler puts it at x
    // = -1.5 and pushes it towards the pocket, which spans -3.5 to -2.5 and does not collide, so
    // the ball can enter. An error from `Balls.flip` would end the task before the floor line is
    // logged, and the first expectation would fail.
    const std::string out = run_test(
        "[blocks.balls]\nversion = \"1\"\n",
        R"({"entities": [
  {"id": "floor", "components": {"Transform": {"position": [0, -0.5, 0]}, "Part": {"size": [40, 1, 40]}}},
  {"id": "ball", "components": {"Transform": {"position": [0, 0.1, 0]}, "Part": {"shape": "sphere", "size": [0.2, 0.2, 0.2]}, "Ball": {}}},
  {"id": "bumper", "components": {"Transform": {"position": [3, 0.5, 0]}, "Part": {"size": [0.4, 1, 4]}, "Bumper": {"kick": 2}}},
  {"id": "pocket", "components": {"Transform": {"position": [-3, 0.5, 0]}, "Part": {"size": [1, 1, 1], "collide": false}, "BallTrigger": {}}},
  {"id": "flipper", "components": {"Transform": {"position": [0, 0.1, 5]}, "Part": {"size": [1.2, 0.2, 0.15], "body": "kinematic"}, "Flipper": {}}}
]})",
        R"(local Balls = require("@blocks/balls")
local ball = World.find("ball")
Balls.onHit(function(b, part, speed)
    log(`hit {part == World.find("bumper")} {speed > 1}`)
    Balls.place(b, Vector3.new(-1.5, 0.1, 0))
    Balls.push(b, Vector3.new(-4, 0, 0))
end)
Balls.onEnter(function(b, part)
    log(`enter {part == World.find("pocket")}`)
end)
task.spawn(function()
    task.wait(0.2)
    Balls.push(ball, Vector3.new(6, 0, 0))
    Balls.flip(World.find("flipper"), true)
    local ok, err = pcall(Balls.push, World.find("floor"), Vector3.new(1, 0, 0))
    log(`push floor {ok} {err}`)
end)
)",
        R"(local mark = test.eventMark()
test.expectEvent("push floor false .*has no Ball", 10, mark)
test.expectEvent("hit true true", 10, mark)
test.expectEvent("enter true", 10, mark)
)");
    EXPECT_NE(out.find("PASS play.luau"), std::string::npos) << out;
}

TEST(CliPhysicsPlayTest, ABlastBreaksAPartAndIsHeard) {
    // The first hit takes 4 of 10 health and leaves 6; the blast of 40 from one metre away then
    // breaks the vase. It is given no source, so `by` is nil. Adding 0.5 before flooring rounds
    // the position, so a small shift of the vase still logs 1. Dividing 0 by 0 gives NaN, which
    // must be refused with an error that pcall catches.
    const std::string out = run_test(
        "[blocks.physics_play]\nversion = \"1\"\n",
        R"({"entities": [
  {"id": "floor", "components": {"Transform": {"position": [0, -0.5, 0]}, "Part": {"size": [40, 1, 40]}}},
  {"id": "vase", "components": {"Transform": {"position": [1, 0.5, 0]}, "Part": {"size": [1, 1, 1], "body": "dynamic"}, "Breakable": {"health": 10, "debris": 3}}}
]})",
        R"(local Play = require("@blocks/physics_play")
Play.onBroken(function(part, by, position)
    log(`broken {by == nil} {math.floor(position.X + 0.5)}`)
end)
Play.onExploded(function(position, source)
    log(`exploded {position.Y}`)
end)
task.spawn(function()
    task.wait(0.2)
    log(`left {Play.damagePart(World.find("vase"), 4)}`)
    Play.explode(Vector3.new(0, 0.5, 0), {radius = 4, damage = 40})
    local ok, err = pcall(Play.explode, Vector3.new(0 / 0, 0, 0))
    log(`bad {ok} {err}`)
end)
)",
        R"(local mark = test.eventMark()
test.expectEvent("left 6", 10, mark)
test.expectEvent("broken true 1", 10, mark)
test.expectEvent("exploded 0.5", 10, mark)
test.expectEvent("bad false .*expected a finite number", 10, mark)
)");
    EXPECT_NE(out.find("PASS play.luau"), std::string::npos) << out;
}

}  // namespace
