// Dragging on a joined player's path under `dev --headless`, with a real client joined over
// WebSockets on 127.0.0.1: the client's pointer presses pick a crate up, the drag block reports
// the pick-up and what the player holds, and a release over a bin that takes crates drops it
// there.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/input/input_wire.h"
#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dravo::net::ClientMessage;

const char* k_manifest = R"(name = "Drag"
engine_api = 1
tick_hz = 30
max_players = 4

[blocks.drag]
version = "1"

[blocks.drag.settings]
play = true
)";

const char* k_scene = R"({"entities": [
  {"id": "floor", "components": {"Transform": {"position": [0, -0.5, 0]}, "Part": {"size": [40, 1, 40]}}},
  {"id": "spawn", "components": {"Transform": {"position": [0, 1, 0]}, "SpawnPoint": {"team": ""}}},
  {"id": "crate", "components": {"Transform": {"position": [2, 0.5, 0]}, "Part": {"size": [1, 1, 1]}, "Draggable": {"kind": "crate"}}},
  {"id": "bin", "components": {"Transform": {"position": [-2, 0.5, 0]}, "Part": {"size": [1, 1, 1]}, "DropTarget": {"accepts": ["crate"]}}}
]})";

const char* k_server = R"(local drag = require("@blocks/drag")
local crate = World.find("crate")
local bin = World.find("bin")
log(`ids {tostring(crate)} {tostring(bin)}`)

Remote.event("Check", {})
drag.onPickedUp(function(player, entity, point)
    log(`picked up {entity == crate}`)
end)
drag.onDropped(function(player, entity, target, point)
    log(`dropped {entity == crate} on {target == bin}`)
end)
Remote.on("Check", function(player)
    log(`holding {drag.holding(player) == crate}`)
end)
)";

void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The input of one frame carrying a drag of `dragged` in `phase` (0 hold, 1 release), over
// `target` when given.
dravo::net::InputState drag_input(std::uint32_t seq, std::uint32_t dragged, std::uint8_t phase,
                                  std::optional<std::uint32_t> target) {
    morva::world::DragPress drag;
    drag.dragged = dragged;
    drag.phase = phase;
    drag.drop_target = target;
    drag.pointer = {0, 500, 0};
    morva::world::ControlInput input;
    input.tick = seq;
    input.press = morva::world::drag_press(drag);
    dravo::net::InputState wire = morva::world::wire_input_of(input);
    wire.seq = seq;
    return wire;
}

TEST(CliDragDev, AJoinedPlayerPicksUpACrateAndDropsItInTheBin) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "drag";
    write(dir / "tovlen.toml", k_manifest);
    write(dir / "scene.json", k_scene);
    write(dir / "server" / "main.luau", k_server);
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;
    ASSERT_TRUE(dev.wait_for_out("ids ")) << dev.out << dev.err;
    std::smatch ids;
    const std::string out = dev.out;
    ASSERT_TRUE(std::regex_search(out, ids, std::regex(R"(ids \D*(\d+)\D* \D*(\d+))")))
        << dev.out;
    const auto crate = static_cast<std::uint32_t>(std::stoul(ids[1]));
    const auto bin = static_cast<std::uint32_t>(std::stoul(ids[2]));

    auto client = e2e::GameClient::connect(url);
    ASSERT_TRUE(client) << client.error();
    ASSERT_TRUE((*client)->join("ann", 30s)) << dev.out << dev.err;
    std::uint32_t seq = 0;
    // Hold the crate for a few frames, then ask what the player holds.
    for (int i = 0; i < 10; ++i) {
        const auto sent = (*client)->send({ClientMessage::Input{drag_input(++seq, crate, 0, {}), {}}});
        ASSERT_TRUE(sent) << sent.error() << dev.out << dev.err;
        (void)(*client)->next(2s);
    }
    ASSERT_TRUE(dev.wait_for_out("picked up true")) << dev.out << dev.err;
    ASSERT_TRUE((*client)->send({ClientMessage::Remote{"Check", {}}}));
    ASSERT_TRUE(dev.wait_for_out("holding true")) << dev.out << dev.err;
    // Over the bin, then let go.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE((*client)->send({ClientMessage::Input{drag_input(++seq, crate, 0, bin), {}}}));
        (void)(*client)->next(2s);
    }
    ASSERT_TRUE((*client)->send({ClientMessage::Input{drag_input(++seq, crate, 1, bin), {}}}));
    EXPECT_TRUE(dev.wait_for_out("dropped true on true")) << dev.out << dev.err;
    EXPECT_EQ(dev.err.find("script error"), std::string::npos) << dev.out << dev.err;
}

}  // namespace
