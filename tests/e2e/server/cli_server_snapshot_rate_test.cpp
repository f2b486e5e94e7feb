// Sixteen players on the obby starter under `dev --headless`, each on a real connection and a
// thread of its own: eight send their input (with the acknowledgement of the newest snapshot)
// as each snapshot arrives, eight every 50 ms, slower than the tick. Every one of them is sent
// the world every tick: over a stretch of ticks that all of them saw, each received a snapshot
// of every tick. The ticks are the server's own numbers, so a loaded machine that runs late
// sends the same ticks, only later; a tick missing from a client's list was never sent to it.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::size_t players = 16;
// How long the clients play once all have joined.
constexpr auto play_time = 6s;

// What one client saw while it played.
struct Played {
    std::set<std::uint32_t> ticks;
    std::string error;
};

// Plays until `end`: reads everything, keeps the tick of each snapshot and acknowledges the
// newest with each input, sent on every snapshot (`at_the_tick`) or every 50 ms.
void play(e2e::GameClient& client, bool at_the_tick, Clock::time_point end, Played& out) {
    using dravo::net::ClientMessage;
    std::optional<std::uint32_t> acked;
    std::uint32_t seq = 0;
    auto next_input = Clock::now();
    auto send_input = [&] {
        dravo::net::InputState input;
        input.seq = ++seq;
        input.move_z = -1;
        input.yaw = 0.02f * static_cast<float>(seq);
        if (auto sent = client.send({ClientMessage::Input{input, acked}}); !sent) {
            out.error = sent.error();
        }
    };
    while (out.error.empty() && Clock::now() < end) {
        if (!at_the_tick && Clock::now() >= next_input) {
            send_input();
            next_input += 50ms;
        }
        auto message = client.poll(5ms);
        if (!message) {
            out.error = message.error();
            break;
        }
        if (!*message) continue;
        if (auto* snapshot = std::get_if<dravo::net::server_dto::Snapshot>(&(*message)->kind)) {
            out.ticks.insert(snapshot->update.tick());
            acked = snapshot->update.tick();
            if (at_the_tick) send_input();
        }
    }
}

TEST(CliServerSnapshotRate, SixteenPlayersAreEachSentEveryTick) {
    e2e::TempDir home;
    const auto dir = e2e::init_starter(home.path(), "obby");
    ASSERT_FALSE(dir.empty());
    e2e::Running dev({"dev", "--headless", dir.string()});
    ASSERT_TRUE(dev.wait_for_out("Press Ctrl+C to stop.\n", 120s)) << dev.out << dev.err;
    const std::uint16_t port = e2e::game_port(dev.out);
    ASSERT_NE(port, 0) << dev.out;

    std::vector<std::unique_ptr<e2e::GameClient>> clients;
    for (std::size_t i = 0; i < players; ++i) {
        auto client = e2e::GameClient::connect("ws://127.0.0.1:" + std::to_string(port));
        ASSERT_TRUE(client) << client.error();
        auto joined = (*client)->join("runner" + std::to_string(i), 30s);
        ASSERT_TRUE(joined) << "runner" << i << ": " << joined.error() << "\n" << dev.err;
        clients.push_back(std::move(*client));
    }
    std::vector<Played> played(players);
    std::vector<std::thread> threads;
    const auto end = Clock::now() + play_time;
    for (std::size_t i = 0; i < players; ++i) {
        threads.emplace_back([&, i] { play(*clients[i], i % 2 == 0, end, played[i]); });
    }
    // The server's output is read meanwhile, so that it never waits on a full pipe.
    while (Clock::now() < end) (void)dev.wait_for_err("\x01", 1s);
    for (auto& thread : threads) thread.join();

    // The stretch every client saw: from a second after the latest first tick (the joins
    // settle) to the earliest last tick.
    std::uint32_t from = 0;
    std::uint32_t to = UINT32_MAX;
    for (std::size_t i = 0; i < players; ++i) {
        ASSERT_TRUE(played[i].error.empty()) << "runner" << i << ": " << played[i].error;
        ASSERT_FALSE(played[i].ticks.empty()) << "runner" << i << " got no snapshot";
        from = std::max(from, *played[i].ticks.begin() + 30);
        to = std::min(to, *played[i].ticks.rbegin());
    }
    ASSERT_GE(to, from + 60) << "fewer than 2 s of ticks seen by every client";
    for (std::size_t i = 0; i < players; ++i) {
        std::vector<std::uint32_t> missing;
        for (std::uint32_t tick = from; tick <= to; ++tick) {
            if (!played[i].ticks.contains(tick)) missing.push_back(tick);
        }
        EXPECT_TRUE(missing.empty())
            << "runner" << i << (i % 2 == 0 ? " (input at the tick)" : " (input every 50 ms)")
            << " missed " << missing.size() << " of the " << to - from + 1 << " ticks from " << from
            << ", the first at " << (missing.empty() ? 0 : missing.front());
    }
    dev.signal(SIGINT);
    EXPECT_EQ(dev.wait(60s), 0) << dev.err;
}

}  // namespace
