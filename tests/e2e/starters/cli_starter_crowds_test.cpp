// Every starter under `dev --headless` with four real clients joined for 30 s, one test per
// starter so that they run side by side: two clients send their input whenever the world has
// been sent to them (at the tick), two every 50 ms, and all of them walk, turn, jump, press
// about and, where the game has the chat block, chat. No server prints a script error or a
// warning while they play, every client keeps being sent the world, and a chat line reaches
// the other players.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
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
using Clock = std::chrono::steady_clock;

// How long the clients play.
constexpr auto play_time = 30s;
// How often each client says a line in a game with the chat block.
constexpr auto chat_every = 4s;

// The lines of `text` that tell of a script's failure or warn.
std::vector<std::string> troubles(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        bool bad = line.starts_with("error") || line.starts_with("warning") ||
                   line.find("script error") != std::string::npos;
        for (const char* kind : {"Compile: ", "Runtime: ", "Timeout: ", "Memory: ", "Paused: "}) {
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

// The texts of the chat lines `p` was sent.
std::vector<std::string> chat_texts(const e2e::PlayClient& p) {
    std::vector<std::string> texts;
    for (const auto& remote : p.remotes) {
        if (remote.name != "ChatLine" || remote.values.size() < 2) continue;
        if (const std::string* text = remote.values[1].as_str()) texts.push_back(*text);
    }
    return texts;
}

class CliStarterCrowds : public ::testing::TestWithParam<const char*> {};

TEST_P(CliStarterCrowds, FourPlayersPlayThirtySecondsWithoutAScriptErrorOrWarning) {
    const std::string name = GetParam();
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), name);
    ASSERT_FALSE(dir.empty());
    std::string manifest;
    {
        std::ifstream in(dir / "tovlen.toml", std::ios::binary);
        manifest.assign(std::istreambuf_iterator<char>(in), {});
    }
    const bool chat = manifest.find("[blocks.chat]") != std::string::npos;
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;

    std::vector<e2e::PlayClient> players(4);
    for (std::size_t i = 0; i < players.size(); ++i) {
        e2e::PlayClient& p = players[i];
        p.dev = &dev;
        p.pace = i % 2 == 0 ? e2e::Pace::tick : e2e::Pace::every_50ms;
        ASSERT_TRUE(p.join(url, "player" + std::to_string(i))) << p.failure << "\n" << dev.err;
    }
    // One loop serves all four: a client at the tick's pace sends as soon as a world update has
    // come since its last input, one at the slow pace once 50 ms have passed since its last.
    struct Pacing {
        std::uint32_t updates_seen = 0;
        Clock::time_point last_send{};
        Clock::time_point last_chat{};
        std::uint32_t sends = 0;
        std::uint32_t lines = 0;
    };
    std::vector<Pacing> pacing(players.size());
    const auto start = Clock::now();
    for (std::size_t i = 0; i < players.size(); ++i) {
        // The players' lines are spread over each chat period.
        pacing[i].last_chat = start - chat_every + chat_every * (i + 1) / players.size();
    }
    for (auto now = start; now < start + play_time; now = Clock::now()) {
        for (std::size_t i = 0; i < players.size(); ++i) {
            e2e::PlayClient& p = players[i];
            Pacing& pace = pacing[i];
            for (int m = 0; m < 64; ++m) {
                auto message = p.client->poll(0ms);
                ASSERT_TRUE(message) << "player" << i << ": " << message.error();
                if (!*message) break;
                p.take(**message);
            }
            const bool due = p.pace == e2e::Pace::tick ? p.updates != pace.updates_seen
                                                       : now - pace.last_send >= 50ms;
            if (due) {
                dravo::net::InputState input = wander(i, pace.sends++);
                input.seq = ++p.seq;
                ASSERT_TRUE(p.client->send({dravo::net::ClientMessage::Input{input, p.acked}}));
                pace.updates_seen = p.updates;
                pace.last_send = now;
            }
            if (chat && now - pace.last_chat >= chat_every) {
                const std::string line = "line " + std::to_string(pace.lines++) + " from " +
                                         std::to_string(i);
                ASSERT_TRUE(p.client->send({dravo::net::ClientMessage::Remote{
                    "ChatSay", {morva::schema::Value::string(line)}}}));
                pace.last_chat = now;
            }
        }
        (void)dev.wait_for_out("\x01", 0s);
        std::this_thread::sleep_for(2ms);
    }
    for (std::size_t i = 0; i < players.size(); ++i) {
        // At 30 ticks a second for 30 s, even a slow reader is sent hundreds of updates.
        EXPECT_GT(players[i].updates, 300u) << "player" << i << ": too few world updates";
        if (chat) {
            // Every player hears the first line of each of the others.
            const auto heard = chat_texts(players[i]);
            for (std::size_t other = 0; other < players.size(); ++other) {
                const std::string first = "line 0 from " + std::to_string(other);
                EXPECT_NE(std::find(heard.begin(), heard.end(), first), heard.end())
                    << "player" << i << " never heard " << first;
            }
        }
    }
    EXPECT_EQ(dev.stop(SIGINT, 60s), 0) << dev.err;
    EXPECT_EQ(troubles(dev.out + "\n" + dev.err), std::vector<std::string>{})
        << dev.out << "\n---\n"
        << dev.err;
}

INSTANTIATE_TEST_SUITE_P(EveryStarter, CliStarterCrowds,
                         ::testing::Values("blank", "prophunt", "obby", "sandbox", "platformer-2d",
                                           "topdown-2d", "rpg-2d", "management-2d"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
