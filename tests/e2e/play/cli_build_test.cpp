// Building under `dev --headless` over a real WebSocket: a joining player is given a plot by
// the build block, holds a placeable its bag was given by a server script, and the build
// request its client sends places a piece, which the script hears; a request for a spot
// outside the plot is refused with its reason.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dravo::net::ClientMessage;

// One input message carrying a single build action. The centre is in millimetres while the scene
// file uses metres, so 1500 here is 1.5 there.
ClientMessage build_request(std::uint32_t seq, dravo::net::IntVec3 centre_mm) {
    ClientMessage::Input input;
    input.state.seq = seq;
    input.state.action = dravo::net::input_action::Cell{0, centre_mm, 0, 0, std::nullopt};
    return {input};
}

TEST(CliBuild, APlayersRequestPlacesAPieceOnTheirPlot) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "game";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    // Opened for appending, so the starter's own settings stay. The new text starts with a table
    // header, which keeps its keys out of whatever table the file ended in.
    std::ofstream(dir / "tovlen.toml", std::ios::app) << R"(
[blocks.inventory]
version = "1"

[blocks.build]
version = "1"

[[placeables]]
id = "wall"
)";
    // Replaces the starter's scene. The ground's top lies at y = 0, level with the plot's
    // position, and the plot is 8 m along each axis.
    std::ofstream(dir / "scene.json") << R"({"entities": [
    {"id": "ground", "components": {"Part": {"size": [40, 1, 40]}, "Transform": {"position": [0, -0.5, 0]}}},
    {"id": "spawn", "components": {"SpawnPoint": {}, "Transform": {"position": [0, 1, 4]}}},
    {"id": "plot", "folder": "plot", "components": {"Plot": {"size": [8, 8, 8]}, "Transform": {"position": [0, 0, 0]}}}
]})";
    fs::create_directories(dir / "server");
    // Joining players get one wall, already equipped, so the test client needs no message to pick
    // it. Each handler logs a line, and these lines are how the test sees what the server did.
    std::ofstream(dir / "server" / "builds.luau")
        << "local Build = require(\"@blocks/build\")\n"
           "Players.onJoined(function(player: Entity)\n"
           "    World.add(player, \"Inventory\", { items = { \"wall\" }, counts = { 1 }, equipped = 1 })\n"
           "end)\n"
           "Build.onPlotClaimed(function(player: Entity)\n"
           "    log(`plot for {Players.name(player)}`)\n"
           "end)\n"
           "Build.onPlaced(function(player: Entity, _piece: Entity, placeable: string)\n"
           "    log(`placed {placeable} for {Players.name(player)}, {Build.count(player)} in all`)\n"
           "end)\n"
           "Build.onRefused(function(_player: Entity, placeable: string, reason: string)\n"
           "    log(`refused {placeable}: {reason}`)\n"
           "end)\n";
    e2e::Running dev({"dev", "--headless", dir.string()});
    // The address is searched for in the output collected so far, so the test must first wait for
    // this line.
    ASSERT_TRUE(dev.wait_for_out("Press Ctrl+C to stop.\n")) << dev.out << dev.err;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(dev.out, match, std::regex(R"(Game server: (ws://[0-9.]+:\d+))")))
        << dev.out;
    auto client = e2e::GameClient::connect(match[1]);
    ASSERT_TRUE(client) << client.error();
    ASSERT_TRUE((*client)->join("tester", 30s));
    // The plot must be given before the first request, or the piece would have no plot to stand
    // on.
    ASSERT_TRUE(dev.wait_for_out("builds: plot for tester\n")) << dev.out << dev.err;
    // 1.5 m along x and 0.5 m up and along z: within the plot.
    ASSERT_TRUE((*client)->send(build_request(1, {1500, 500, 500})));
    EXPECT_TRUE(dev.wait_for_out("builds: placed wall for tester, 1 in all\n")) << dev.out << dev.err;
    // 9 m along x is past the 8 m plot. The sequence number goes up with each request.
    ASSERT_TRUE((*client)->send(build_request(2, {9000, 500, 0})));
    EXPECT_TRUE(dev.wait_for_out("builds: refused wall: plot\n")) << dev.out << dev.err;
    // An interrupt must end the server in order, with status 0 and not as a failure.
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
}

}  // namespace

namespace {

// `check` refuses a game whose places folder is wider than a base may be, naming the setting.
TEST(CliBuild, CheckRefusesAPlacesFolderTooWideForABase) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "game";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    // `private` names the scene folder `base`, which the scene below gives to both entities.
    std::ofstream(dir / "tovlen.toml", std::ios::app) << R"(
[blocks.places]
version = "1"

[blocks.places.settings]
private = "base"
)";
    // Both entities have nothing but a position, so the folder's extent comes from those points:
    // 250 - 0 = 250 m along x, over the 200 m limit, and 0 along the other axes.
    std::ofstream(dir / "scene.json") << R"({"entities": [
    {"id": "a", "folder": "base", "components": {"Transform": {"position": [0, 0, 0]}}},
    {"id": "b", "folder": "base", "components": {"Transform": {"position": [250, 0, 0]}}}
]})";
    const auto run = e2e::run_cli({"check", dir.string()});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    // The finding is looked for on the output stream, not the error stream, and as a part of it,
    // so other lines of the report do not matter.
    EXPECT_NE(run.out.find("error: blocks.places.private: folder \"base\" is 250 x 0 x 0 m; a "
                           "base is at most 200 m across\n"),
              std::string::npos)
        << run.out << run.err;
}

}  // namespace
