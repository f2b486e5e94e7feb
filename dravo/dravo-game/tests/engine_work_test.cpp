// What the engine builds for a script's first call is the engine's work: a script's first
// `Npcs.moveTo` on a floor whose navigation grid is the largest a grid gets (and on one larger
// still, inside its grid and past it) builds that grid without charging the calling script,
// under the real budget clock, and answers.

#include <gtest/gtest.h>

#include <string>

#include "dravo/dravo-game/tests/game_fixture.h"
#include "dravo/dravo-game/tick.h"

namespace dravo::game {
namespace {

using namespace testing;

struct FloorCase {
    const char* what;
    double side;  // the floor's width and depth (m)
    double x, z;  // where the NPC stands
    double goal_x, goal_z;
};

TEST(EngineWork, AScriptsFirstMoveToBuildsTheFloorsGridOutsideItsBudget) {
    const FloorCase cases[] = {
        {"a 200 m floor", 200, 0, 0, 6, 4},
        {"a 400 m floor", 400, 0, 0, 6, 4},
        {"a 1000 m floor, inside its grid", 1000, -480, -480, -474, -476},
        // The grid ends at x = -100.5: the goal aims at its edge, a few metres on.
        {"a 1000 m floor, a goal past its grid", 1000, -110, -110, 0, -106},
        {"a 1000 m floor, past its grid", 1000, 300, 300, 306, 296},
    };
    for (const FloorCase& c : cases) {
        SCOPED_TRACE(c.what);
        Package package = package_with_manifest(
            "name = \"fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n"
            "[blocks.health]\nversion = \"1\"\n[blocks.npcs]\nversion = \"1\"\n"
            "[blocks.npcs.settings]\nkinds = [\"guard\"]\nbehaviours = [\"idle\"]\n"
            "team = [\"\"]\n");
        package.entities.clear();
        package.entities.push_back(entity_at(
            "floor", 0, -0.5, 0, {{"Part", DataValue(DataMap{{"size", list3(c.side, 1, c.side)}})}}));
        package.scripts.push_back(
            {Side::Server, "main",
             "local Npcs = require('@blocks/npcs')\n"
             "local npc = Npcs.spawn('guard', Vector3.new(" + std::to_string(c.x) + ", 0, " +
                 std::to_string(c.z) + "))\n"
                 "task.delay(0.1, function()\n"
                 "    log(`moved {Npcs.moveTo(npc, Vector3.new(" +
                 std::to_string(c.goal_x) + ", 0, " + std::to_string(c.goal_z) +
                 "))}`)\n"
                 "end)\n"});
        ScriptLimits limits;  // the real clock and budget
        auto built = build_game_host(std::move(package), limits, 7, quiet_sources());
        ASSERT_TRUE(built) << describe_failure(built.error());
        GameHost& host = *built;
        std::vector<std::string> lines;
        std::vector<script::ScriptError> errors;
        for (int tick = 0; tick < 6; ++tick) {
            TickOutput out = host_tick(host);
            lines.insert(lines.end(), out.lines.begin(), out.lines.end());
            errors.insert(errors.end(), out.script_errors.begin(), out.script_errors.end());
        }
        for (const auto& error : errors) ADD_FAILURE() << error.script << ": " << error.message;
        EXPECT_EQ(lines, (std::vector<std::string>{"main: moved true"}));
    }
}

}  // namespace
}  // namespace dravo::game
