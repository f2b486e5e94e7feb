// A game whose ticks take longer than their interval (3,000 dynamic boxes on a floor) on the
// real server of `dev --headless`: a new player is still admitted and Ctrl+C still answered,
// each within 5 s.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A static floor and 3,000 dynamic 0.9 m boxes in a grid of 20 by 15, ten layers high.
void write_box_scene(const fs::path& dir) {
    std::ofstream scene(dir / "scene.json");
    scene << R"({"entities": [)"
          << R"({"id": "floor", "components": {"Transform": {"position": [0,-0.5,0]}, )"
          << R"("Part": {"shape": "box", "size": [200,1,200], "body": "static"}}},)"
          << R"({"id": "spawn", "components": {"Transform": {"position": [-20,2,0]}, )"
          << R"("SpawnPoint": {}}})";
    int n = 0;
    for (int layer = 0; layer < 10; ++layer) {
        for (int x = 0; x < 20; ++x) {
            for (int z = 0; z < 15; ++z) {
                scene << R"(,{"id": "box-)" << n++ << R"(", "components": {"Transform": )"
                      << R"({"position": [)" << x * 1.2 - 12 << "," << 1 + layer << ","
                      << z * 1.2 + 10 << R"(]}, "Part": {"shape": "box", "size": [0.9,0.9,0.9], )"
                      << R"("body": "dynamic"}}})";
            }
        }
    }
    scene << "]}\n";
}

TEST(CliServerOverload, LongTicksStillAdmitPlayersAndAnswerCtrlC) {
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), "blank");
    ASSERT_FALSE(dir.empty());
    write_box_scene(dir);
    // 60 Hz leaves each tick 16.7 ms: the boxes take longer on any machine.
    std::ofstream(dir / "tovlen.toml") << "name = \"Boxes\"\nengine_api = 1\ntick_hz = 60\n"
                                          "max_players = 16\n";
    e2e::Running dev({"dev", "--headless", dir.string()});
    ASSERT_TRUE(dev.wait_for_out("Press Ctrl+C to stop.\n", 120s)) << dev.out << dev.err;
    const std::uint16_t port = e2e::game_port(dev.out);
    ASSERT_NE(port, 0) << dev.out;

    const auto started = Clock::now();
    auto client = e2e::GameClient::connect("ws://127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(client) << client.error();
    auto joined = (*client)->join("boxer", 5s);
    ASSERT_TRUE(joined) << joined.error() << "\n" << dev.err;
    EXPECT_LT(Clock::now() - started, 5s);
    EXPECT_TRUE(dev.wait_for_err(" (boxer) joined as player (connection 1)\n", 5s)) << dev.err;

    // Ctrl+C is answered within the same bound; the stop itself may take its time.
    dev.signal(SIGINT);
    EXPECT_TRUE(dev.wait_for_err("stopping\n", 5s)) << dev.err;
    EXPECT_EQ(dev.wait(60s), 0) << dev.err;
}

}  // namespace
