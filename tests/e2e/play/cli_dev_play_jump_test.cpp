// A held jump under `dev --headless` with two real clients on a game whose jump height is 2.6 m,
// one sending its input at the tick and one every 50 ms: each holds jump down for a second and a
// half, three times, and each hold is one jump that rises to the jump height, never a second
// start on the way up nor another on landing.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/play_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;

constexpr double jump_height = 2.6;

// What one hold did: the highest the player's middle rose above where it stood, and how often it
// left the ground (rose past 0.3 m from standing), while it held jump for `inputs` inputs and
// then let go until it stood again.
struct Hold {
    double peak = 0;
    int jumps = 0;
};

Hold held_jump(e2e::PlayClient& p, int inputs) {
    Hold hold;
    const auto start = p.position();
    if (!start) {
        p.fail("no position");
        return hold;
    }
    bool up = false;
    auto seen = [&] {
        const double rise = p.position()->y - start->y;
        hold.peak = std::max(hold.peak, rise);
        if (!up && rise > 0.3) ++hold.jumps;
        if (rise > 0.3) up = true;
        if (rise < 0.05) up = false;
    };
    dravo::net::InputState held;
    held.jump = true;
    for (int i = 0; i < inputs; ++i) {
        if (!p.exchange(held)) return hold;
        seen();
    }
    for (int i = 0; i < 40; ++i) {
        if (!p.idle()) return hold;
        seen();
    }
    return hold;
}

TEST(CliDevPlayJump, AHeldJumpIsOneJumpAtTheTickAndEvery50Ms) {
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), "blank");
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir / "tovlen.toml", std::ios::app)
        << "\n[blocks.player_controller]\nversion = \"1\"\n"
           "[blocks.player_controller.settings]\njump_height = 2.6\n";
    // The server logs every jump press a hold makes.
    fs::create_directories(dir / "server");
    std::ofstream(dir / "server" / "jumps.luau")
        << "Players.onAction(\"jump\", function(player: Entity)\n"
           "    log(`jump {Players.name(player)}`)\n"
           "end)\n";
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;

    e2e::PlayClient quick, slow;
    quick.dev = slow.dev = &dev;
    slow.pace = e2e::Pace::every_50ms;
    struct Run {
        e2e::PlayClient* player;
        const char* name;
        const char* player_name;
        int inputs;  // a second and a half of holding
    };
    for (const Run run :
         {Run{&quick, "at the tick", "quick", 45}, Run{&slow, "every 50 ms", "slow", 30}}) {
        e2e::PlayClient& p = *run.player;
        ASSERT_TRUE(p.join(url, run.player_name)) << p.failure;
        ASSERT_TRUE(p.idle_until([&] { return p.position().has_value(); }, 300, "position"))
            << p.failure;
        ASSERT_TRUE(p.idle_for(30)) << p.failure;
        for (int i = 0; i < 3; ++i) {
            const Hold hold = held_jump(p, run.inputs);
            ASSERT_TRUE(p.failure.empty()) << p.failure;
            // Still held when it lands (a jump lasts about a second), it stays down.
            EXPECT_EQ(hold.jumps, 1) << run.name << ", hold " << i;
            // The position is seen in updates, a little below the very top at most; a jump that
            // starts again a tick after take-off tops 2.9 m.
            EXPECT_GT(hold.peak, jump_height - 0.3) << run.name << ", hold " << i;
            EXPECT_LT(hold.peak, jump_height + 0.15) << run.name << ", hold " << i;
        }
        // Each hold pressed jump once.
        const std::string line = std::string("jumps: jump ") + run.player_name + "\n";
        (void)dev.wait_for_out("\x01", std::chrono::seconds(1));
        std::size_t presses = 0;
        for (auto at = dev.out.find(line); at != std::string::npos; at = dev.out.find(line, at + 1))
            ++presses;
        EXPECT_EQ(presses, 3u) << run.name << "\n" << dev.out;
    }
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
}

}  // namespace
