// The effects, lighting and emotes blocks through the real binary: `tovlen-cli test` on a game
// whose server script tweens a part, plays a burst, a sound and a beam, turns the sky, runs a
// fast day and plays an emote on a statue through the three block modules, checked by the Luau
// test with `test.expectEvent`; and `dev --headless` with a real client joined over WebSockets
// on 127.0.0.1, whom the server script seats and stands up, whose "/e " chat line plays an
// emote and whom the engine's emotes UI tells of an unknown one.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dravo::net::ClientMessage;

// A day of six seconds that starts just before dawn.
const char* k_manifest = R"(name = "Fx"
engine_api = 1
tick_hz = 30
max_players = 4
[blocks.chat]
version = "1"
[blocks.effects]
version = "1"
[blocks.lighting]
version = "1"
[blocks.lighting.settings]
cycle = true
day_minutes = 0.1
start_hour = 5.7
[blocks.emotes]
version = "1"
)";

const char* k_scene = R"({"entities": [
  {"id": "floor", "components": {"Transform": {"position": [0, -0.5, 0]}, "Part": {"size": [40, 1, 40]}}},
  {"id": "spawn", "components": {"Transform": {"position": [6, 2, 0]}, "SpawnPoint": {}}},
  {"id": "mover", "components": {"Transform": {"position": [0, 1, -6]}, "Part": {"size": [1, 1, 1], "body": "kinematic"}}},
  {"id": "statue", "components": {"Transform": {"position": [4, 1, -6]}, "Part": {"size": [1, 2, 1]}}},
  {"id": "seat", "components": {"Transform": {"position": [-4, 0.25, -4]}, "Part": {"size": [1, 0.5, 1]}, "Sittable": {}}}
]})";

const char* k_server = R"(require("@std/chat")
local Effects = require("@blocks/effects")
local Lighting = require("@blocks/lighting")
local Emotes = require("@blocks/emotes")
Effects.onTweenDone(function(part)
    log(`tween done {part == World.find("mover")}`)
end)
Lighting.onHour(function(hour)
    log(`hour {hour}`)
end)
Lighting.onDawn(function()
    log("dawn")
end)
Emotes.onEmoted(function(_player, id)
    log(`emoted {id}`)
end)
Emotes.onStopped(function(_entity, id)
    log(`stopped {id}`)
end)
Emotes.onSat(function(_player, part)
    log(`sat on the seat {part == World.find("seat")}`)
end)
Emotes.onStood(function()
    log("stood")
end)
task.spawn(function()
    task.wait(0.2)
    local mover = World.find("mover")
    log(`tween {Effects.tween(mover, { to = { position = Vector3.new(0, 3, -6) }, seconds = 0.4 })}`)
    Effects.play("sparkle", Vector3.new(0, 2, 0), { scale = 2 })
    Effects.sound("coin", { position = Vector3.new(0, 1, 0) })
    Effects.beam(Vector3.new(0, 1, 0), Vector3.new(0, 1, -5), { seconds = 0.5 })
    log(`sky {Lighting.setSkybox("starfield", 1)} {Lighting.skybox()}`)
    local statue = World.find("statue")
    log(`statue {Emotes.play(statue, "bow", { seconds = 0.5 })} {Emotes.playing(statue)}`)
    local ok, err = pcall(Effects.tween, mover, { to = { yaw = 1 }, ease = "wobbly" })
    log(`bad ease {ok} {err}`)
    ok, err = pcall(Emotes.sit, statue, World.find("seat"))
    log(`seat by script {ok} {err}`)
end)
Players.onJoined(function(player)
    task.wait(0.5)
    log(`sit {Emotes.sit(player, World.find("seat"))} {Emotes.playing(player)}`)
    task.wait(0.3)
    log(`stand {Emotes.stand(player)} {Emotes.stand(player)}`)
end)
)";

// The text of the first toast the client receives within `limit`; empty when none came.
std::string toast_within(e2e::GameClient& client, std::chrono::seconds limit) {
    std::uint32_t seq = 0;
    for (const auto end = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < end;) {
        (void)client.send({ClientMessage::Input{dravo::net::InputState{.seq = ++seq}, {}}});
        auto message = client.next(1s);
        if (!message) continue;
        const auto* ui = std::get_if<dravo::net::server_msg::Ui>(&message->kind);
        if (!ui) continue;
        if (const auto* toast = std::get_if<dravo::net::ui::kind::Toast>(&ui->message))
            return toast->text;
    }
    return {};
}

void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void write_game(const fs::path& dir) {
    write(dir / "tovlen.toml", k_manifest);
    write(dir / "scene.json", k_scene);
    write(dir / "server" / "main.luau", k_server);
}

TEST(CliEffects, TweensLightsAndEmotesReachTheTest) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "fx";
    write_game(dir);
    write(dir / "tests" / "fx.luau", R"(local mark = test.eventMark()
test.expectEvent("tween true", 10, mark)
test.expectEvent("sky true starfield", 10, mark)
test.expectEvent("statue true bow", 10, mark)
test.expectEvent('bad ease false .*unknown ease "wobbly"', 10, mark)
test.expectEvent("seat by script false .*is not a player", 10, mark)
test.expectEvent("tween done true", 10, mark)
test.expectEvent("stopped bow", 10, mark)
test.expectEvent("hour 6", 10, mark)
test.expectEvent("dawn", 10, mark)
test.expectEvent("hour 7", 10, mark)
)");
    const auto run = e2e::run_cli({"test", dir.string()},
                                  {.env = {{"XDG_CONFIG_HOME", (home.path() / "config").string()}}});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("PASS fx.luau"), std::string::npos) << run.out << run.err;
}

TEST(CliEffects, AJoinedPlayerSitsStandsAndEmotesFromChat) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "fx";
    write_game(dir);
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;
    auto client = e2e::GameClient::connect(url);
    ASSERT_TRUE(client) << client.error();
    ASSERT_TRUE((*client)->join("ann", 30s)) << dev.out << dev.err;
    for (const char* line : {"sat on the seat true", "sit true seated", "stopped seated", "stood",
                             "stand true false"}) {
        EXPECT_TRUE(dev.wait_for_out(line)) << line << "\n" << dev.out << dev.err;
    }
    // "/e " plays any known emote, whatever its case.
    ASSERT_TRUE((*client)->send({ClientMessage::Remote{"ChatSay", {morva::schema::Value::string("/e WAVE")}}}));
    EXPECT_TRUE(dev.wait_for_out("emoted wave")) << dev.out << dev.err;
    // The engine's emotes UI tells the player about an unknown emote.
    ASSERT_TRUE((*client)->send({ClientMessage::Remote{"ChatSay", {morva::schema::Value::string("/e moonwalk")}}}));
    EXPECT_EQ(toast_within(**client, 20s), "There's no emote called that") << dev.out << dev.err;
    EXPECT_EQ(dev.err.find("script error"), std::string::npos) << dev.out << dev.err;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.out << dev.err;
}

}  // namespace
