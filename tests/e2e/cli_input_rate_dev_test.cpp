// Held buttons and effects for a client whose inputs come at the tick and more slowly than it
// (every 50 ms, as a throttled tab sends them), under `dev --headless` with a real client joined
// over WebSockets on 127.0.0.1: a held interact flips a lever once and raises one `Talk` of a
// villager per hold at either rate, and one burst a tick for 60 ticks reaches the slow client
// whole although some ticks send it no snapshot.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>

#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dravo::net::ClientMessage;
using dravo::net::InputState;

const char* k_manifest = R"(name = "Rates"
engine_api = 1
tick_hz = 30
max_players = 4
[blocks.effects]
version = "1"
[blocks.health]
version = "1"
[blocks.puzzles]
version = "1"
[blocks.npcs]
version = "1"
[blocks.npcs.settings]
kinds = ["villager"]
behaviours = ["idle"]
team = [""]
)";

// The player stands at the origin; the lever hangs at eye height 1.6 m ahead (-z).
const char* k_scene = R"({"entities": [
  {"id": "floor", "components": {"Transform": {"position": [0, -0.5, 0]}, "Part": {"size": [40, 1, 40]}}},
  {"id": "spawn", "components": {"Transform": {"position": [0, 0.5, 0]}, "SpawnPoint": {}}},
  {"id": "lever", "components": {"Transform": {"position": [0, 1.5, -1.6]}, "Part": {"size": [0.8, 0.8, 0.3]}, "Lever": {"id": "l"}}}
]})";

const char* k_server = R"(local Puzzles = require("@blocks/puzzles")
local Npcs = require("@blocks/npcs")
local Effects = require("@blocks/effects")
Puzzles.onChanged(function(id, value)
    log(`lever {id} {value}`)
end)
Npcs.onTalk(function(player, npc)
    log("villager talks")
end)
Remote.event("Villager", {})
Remote.event("Bursts", {})
Remote.on("Villager", function(player)
    log(`villager here {Npcs.spawn("villager", Vector3.new(0, 0, 2)) ~= nil}`)
end)
Remote.on("Bursts", function(player)
    task.spawn(function()
        for i = 1, 60 do
            Effects.play("sparkle", Vector3.new(0, 1, 0))
            task.wait()
        end
        log("bursts done")
    end)
end)
)";

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A client that sends one input each `period` and acknowledges the newest snapshot it read.
struct Player {
    e2e::GameClient& client;
    std::uint32_t seq = 0;
    std::optional<std::uint32_t> acked;
    std::size_t bursts = 0;

    // Sends `input` every `period` for `time`, reading every message in between.
    bool hold(InputState input, std::chrono::milliseconds period, std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        for (auto next = std::chrono::steady_clock::now(); next < end; next += period) {
            input.seq = ++seq;
            if (!client.send({ClientMessage::Input{input, acked}})) return false;
            for (auto now = std::chrono::steady_clock::now(); now < next + period;
                 now = std::chrono::steady_clock::now()) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(next + period - now);
                const auto message = client.next(std::max(left, 1ms));
                if (!message) continue;
                const auto* s = std::get_if<dravo::net::server_dto::Snapshot>(&message->kind);
                if (s == nullptr) continue;
                acked = s->update.tick();
                for (const auto& effect : s->effects) {
                    if (std::holds_alternative<dravo::net::effect::Particles>(effect)) ++bursts;
                }
            }
        }
        return true;
    }
};

TEST(CliDevInputRates, HeldButtonsPressOnceAndEffectsArriveWholeAtEitherRate) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "rates";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    std::ofstream(dir / "tovlen.toml") << k_manifest;
    std::ofstream(dir / "scene.json") << k_scene;
    fs::create_directories(dir / "server");
    std::ofstream(dir / "server" / "rates.luau") << k_server;
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;
    auto client = e2e::GameClient::connect(url);
    ASSERT_TRUE(client) << client.error();
    ASSERT_TRUE((*client)->join("presser", 30s)) << dev.out << dev.err;
    Player p{**client};
    // Reads the server's output for a second, so that a line logged late is counted too.
    const auto settle = [&] { (void)dev.wait_for_out("\x01 never printed", 1s); };
    const InputState still{};
    ASSERT_TRUE(p.hold(still, 33ms, 1s));

    struct Rate {
        const char* name;
        std::chrono::milliseconds period;
    };
    const Rate rates[] = {{"at the tick", 33ms}, {"every 50 ms", 50ms}};
    // A half-second hold of interact on the lever flips it once.
    std::size_t flips = 0;
    for (const Rate& r : rates) {
        ASSERT_TRUE(p.hold(InputState{.interact = true}, r.period, 500ms));
        ASSERT_TRUE(p.hold(still, r.period, 500ms));
        ASSERT_TRUE(dev.wait_for_out(flips == 0 ? "lever l true" : "lever l false"))
            << r.name << dev.out << dev.err;
        ++flips;
        settle();
        EXPECT_EQ(count_of(dev.out, "lever l "), flips) << r.name << dev.out;
    }

    // Facing the villager behind, a 0.4 s hold raises one Talk.
    ASSERT_TRUE((*client)->send({ClientMessage::Remote{"Villager", {}}}));
    ASSERT_TRUE(dev.wait_for_out("villager here true")) << dev.out << dev.err;
    const InputState facing{.yaw = std::numbers::pi_v<float>};
    ASSERT_TRUE(p.hold(facing, 33ms, 500ms));
    std::size_t talks = 0;
    for (const Rate& r : rates) {
        InputState down = facing;
        down.interact = true;
        ASSERT_TRUE(p.hold(down, r.period, 400ms));
        ASSERT_TRUE(p.hold(facing, r.period, 500ms));
        ++talks;
        ASSERT_TRUE(dev.wait_for_out("villager talks")) << r.name << dev.out << dev.err;
        settle();
        EXPECT_EQ(count_of(dev.out, "villager talks"), talks) << r.name << dev.out << dev.err;
    }

    // One burst a tick for 60 ticks, read by a client that sends every 50 ms.
    p.bursts = 0;
    ASSERT_TRUE((*client)->send({ClientMessage::Remote{"Bursts", {}}}));
    ASSERT_TRUE(p.hold(facing, 50ms, 3s));
    ASSERT_TRUE(dev.wait_for_out("bursts done")) << dev.out << dev.err;
    ASSERT_TRUE(p.hold(facing, 50ms, 500ms));
    EXPECT_EQ(p.bursts, 60u);
    EXPECT_EQ(dev.err.find("script error"), std::string::npos) << dev.out << dev.err;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.out << dev.err;
}

}  // namespace
