// Every starter under `dev --headless` with four real clients joined (two sending their input
// at the tick, two every 50 ms) who walk, turn, jump and press about: no server prints a
// script error while they play, and every client keeps being sent the world.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/play_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* const starter_names[] = {"blank",         "prophunt",   "obby",   "sandbox",
                                     "platformer-2d", "topdown-2d", "rpg-2d", "management-2d"};

// How long the clients play on every server at once.
constexpr auto play_time = 10s;

// The lines of `text` that tell of a script's failure.
std::vector<std::string> troubles(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        bool bad = line.starts_with("error") || line.find("script error") != std::string::npos;
        for (const char* kind : {"Compile: ", "Runtime: ", "Timeout: ", "Memory: "}) {
            bad = bad || line.find(kind) != std::string::npos;
        }
        if (bad) found.push_back(line);
    }
    return found;
}

// The input of client `who` at its `n`-th send: a slow walk around a circle, turning, with a
// jump, a primary and an interact press now and then.
dravo::net::InputState wander(std::size_t who, std::uint32_t n) {
    const double a = 0.05 * n + 1.7 * static_cast<double>(who);
    dravo::net::InputState input;
    input.move_x = static_cast<float>(std::cos(a));
    input.move_z = static_cast<float>(std::sin(a));
    input.yaw = static_cast<float>(a);
    input.jump = n % 45 == 7;
    input.primary = n % 40 == 11;
    input.interact = n % 50 == 23;
    return input;
}

TEST(CliStarters, FourPlayersPlayEveryStarterWithoutAScriptError) {
    e2e::TempDir home;
    struct Server {
        std::string name;
        std::unique_ptr<e2e::Running> dev;
        std::vector<e2e::PlayClient> players;
    };
    std::vector<Server> servers;
    for (const char* name : starter_names) {
        const fs::path dir = e2e::init_starter(home.path(), name);
        ASSERT_FALSE(dir.empty()) << name;
        servers.push_back({name,
                           std::make_unique<e2e::Running>(
                               std::vector<std::string>{"dev", "--headless", dir.string()}),
                           {}});
    }
    for (Server& s : servers) {
        const std::string url = e2e::server_url(*s.dev);
        ASSERT_FALSE(url.empty()) << s.name << "\n" << s.dev->out << s.dev->err;
        s.players.resize(4);
        for (std::size_t i = 0; i < s.players.size(); ++i) {
            e2e::PlayClient& p = s.players[i];
            p.dev = s.dev.get();
            // Every client reads only what has come, so that one loop can serve 32 of them.
            p.pace = e2e::Pace::every_50ms;
            ASSERT_TRUE(p.join(url, "player" + std::to_string(i)))
                << s.name << ": " << p.failure << "\n"
                << s.dev->err;
        }
    }
    // Each round sends every client an input; the clients of even index send one on every
    // round, those of odd index on every other, slower than the tick.
    std::uint32_t round = 0;
    for (const auto end = std::chrono::steady_clock::now() + play_time;
         std::chrono::steady_clock::now() < end; ++round) {
        for (Server& s : servers) {
            for (std::size_t i = 0; i < s.players.size(); ++i) {
                e2e::PlayClient& p = s.players[i];
                if (i % 2 == 1 && round % 2 == 1) continue;
                dravo::net::InputState input = wander(i, round);
                input.seq = ++p.seq;
                ASSERT_TRUE(p.client->send({dravo::net::ClientMessage::Input{input, p.acked}}))
                    << s.name;
                for (int m = 0; m < 64; ++m) {
                    auto message = p.client->poll(0ms);
                    ASSERT_TRUE(message) << s.name << ": " << message.error();
                    if (!*message) break;
                    p.take(**message);
                }
            }
            (void)s.dev->wait_for_out("\x01", 0s);
        }
        std::this_thread::sleep_for(10ms);
    }
    for (Server& s : servers) {
        for (const e2e::PlayClient& p : s.players) {
            EXPECT_GT(p.updates, 10u) << s.name << ": a client was sent no world updates";
        }
        EXPECT_EQ(s.dev->stop(SIGINT, 60s), 0) << s.name << "\n" << s.dev->err;
        EXPECT_EQ(troubles(s.dev->out + "\n" + s.dev->err), std::vector<std::string>{})
            << s.name << "\n"
            << s.dev->out << "\n---\n"
            << s.dev->err;
    }
}

}  // namespace
