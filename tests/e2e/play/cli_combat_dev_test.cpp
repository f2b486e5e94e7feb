// The combat blocks on a player's path under `dev --headless` with a real client joined over
// WebSockets on 127.0.0.1: the server script arms the player, who fires while holding primary
// until the magazine is empty, reloads with the reload key and casts an ability with its key,
// once and then too early again; the script logs the blocks' events on standard output.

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
using dravo::net::InputState;

const char* manifest_tail = R"(
[blocks.health]
version = "1"

[blocks.weapons]
version = "1"

[blocks.weapons.settings]
ammo = [3]
rate = [10]
reload = [0.5]
auto_reload = false

[blocks.abilities]
version = "1"

[blocks.abilities.settings]
loadout = ["dash"]

[[abilities]]
id = "dash"
kind = "dash"
cooldown = 30
)";

const char* server_script = R"(local weapons = require("@blocks/weapons")
local abilities = require("@blocks/abilities")
Players.onJoined(function(player)
    task.wait()
    log(`armed {weapons.give(player, "pistol")} {weapons.of(player)} {weapons.ammo(player)}`)
end)
weapons.onFired(function(player, weapon)
    log(`fired {weapon} {weapons.ammo(player)}`)
end)
weapons.onReloaded(function(player, weapon)
    log(`reloaded {weapon} {weapons.ammo(player)}`)
end)
abilities.onCast(function(player, id)
    log(`cast {id}`)
end)
abilities.onRefused(function(player, id, reason)
    log(`refused {id} {reason}`)
end)
)";

// A client that sends one input per snapshot and acknowledges each, as a real one does.
struct Player {
    e2e::GameClient& client;
    std::uint32_t seq = 0;
    std::optional<std::uint32_t> acked;

    // Sends `input` until the dev server's standard output holds `text`; false after 20 s or
    // when the connection fails.
    bool hold_until(e2e::Running& dev, InputState input, const std::string& text) {
        for (const auto end = std::chrono::steady_clock::now() + 20s;
             std::chrono::steady_clock::now() < end;) {
            input.seq = ++seq;
            if (!client.send({ClientMessage::Input{input, acked}})) return false;
            const auto message = client.next(5s);
            if (!message) return false;
            if (const auto* s = std::get_if<dravo::net::server_dto::Snapshot>(&message->kind))
                acked = s->update.tick();
            if (dev.wait_for_out(text, 1s)) return true;
        }
        return false;
    }
};

TEST(CliDevCombat, APlayerFiresReloadsAndCasts) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "range";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    std::ofstream(dir / "tovlen.toml", std::ios::app) << manifest_tail;
    fs::create_directories(dir / "server");
    std::ofstream(dir / "server" / "range.luau") << server_script;
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;
    auto client = e2e::GameClient::connect(url);
    ASSERT_TRUE(client) << client.error();
    ASSERT_TRUE((*client)->join("shooter", 30s)) << dev.out << dev.err;
    ASSERT_TRUE(dev.wait_for_out("armed true pistol 3")) << dev.out << dev.err;
    ASSERT_TRUE((*client)->send({ClientMessage::Keys{{"reload", "dash"}}}));

    Player shooter{**client};
    EXPECT_TRUE(shooter.hold_until(dev, InputState{.primary = true}, "fired pistol 0"))
        << dev.out << dev.err;
    EXPECT_NE(dev.out.find("fired pistol 2"), std::string::npos) << dev.out;
    EXPECT_NE(dev.out.find("fired pistol 1"), std::string::npos) << dev.out;
    // Without automatic reloads the empty pistol waits for the reload key.
    EXPECT_EQ(dev.out.find("reloaded"), std::string::npos) << dev.out;
    EXPECT_TRUE(shooter.hold_until(dev, InputState{.keys_down = 1}, "reloaded pistol 3"))
        << dev.out << dev.err;

    // The dash key casts; pressed again within its cooldown the cast is refused.
    EXPECT_TRUE(shooter.hold_until(dev, InputState{.keys_down = 2}, "cast dash"))
        << dev.out << dev.err;
    EXPECT_TRUE(shooter.hold_until(dev, InputState{}, "cast dash"));  // the key goes up
    EXPECT_TRUE(shooter.hold_until(dev, InputState{.keys_down = 2}, "refused dash cooldown"))
        << dev.out << dev.err;
    EXPECT_EQ(dev.err.find("script error"), std::string::npos) << dev.out << dev.err;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.out << dev.err;
}

}  // namespace
