// A held jump under `dev --headless` with two real clients on a game whose jump height is 2.6 m,
// one sending its input at the tick and one every 50 ms: each holds jump down for a second and a
// half, three times, and each hold is one jump that rises to the jump height, never a second
// start on the way up.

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

// The highest the player's middle rises above where it stood while it holds jump for `inputs`
// inputs and then lets go until it stands again.
double held_jump(e2e::PlayClient& p, int inputs) {
    const auto start = p.position();
    double peak = 0;
    if (!start) {
        p.fail("no position");
        return peak;
    }
    dravo::net::InputState held;
    held.jump = true;
    for (int i = 0; i < inputs; ++i) {
        if (!p.exchange(held)) return peak;
        peak = std::max(peak, p.position()->y - start->y);
    }
    for (int i = 0; i < 40; ++i) {
        if (!p.idle()) return peak;
        peak = std::max(peak, p.position()->y - start->y);
    }
    return peak;
}

TEST(CliDevPlayJump, AHeldJumpIsOneJumpAtTheTickAndEvery50Ms) {
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), "blank");
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir / "tovlen.toml", std::ios::app)
        << "\n[blocks.player_controller]\nversion = \"1\"\n"
           "[blocks.player_controller.settings]\njump_height = 2.6\n";
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;

    e2e::PlayClient quick, slow;
    quick.dev = slow.dev = &dev;
    slow.pace = e2e::Pace::every_50ms;
    struct Run {
        e2e::PlayClient* player;
        const char* name;
        int inputs;  // a second and a half of holding
    };
    for (const Run run : {Run{&quick, "at the tick", 45}, Run{&slow, "every 50 ms", 30}}) {
        e2e::PlayClient& p = *run.player;
        ASSERT_TRUE(p.join(url, run.name[0] == 'a' ? "quick" : "slow")) << p.failure;
        ASSERT_TRUE(p.idle_until([&] { return p.position().has_value(); }, 300, "position"))
            << p.failure;
        ASSERT_TRUE(p.idle_for(30)) << p.failure;
        for (int hold = 0; hold < 3; ++hold) {
            const double peak = held_jump(p, run.inputs);
            ASSERT_TRUE(p.failure.empty()) << p.failure;
            // The position is seen in updates, a little below the very top at most; a jump that
            // starts again a tick after take-off tops 2.9 m.
            EXPECT_GT(peak, jump_height - 0.3) << run.name << ", hold " << hold;
            EXPECT_LT(peak, jump_height + 0.15) << run.name << ", hold " << hold;
        }
    }
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
}

}  // namespace
