// The platformer-2d starter played under `dev --headless` by two real clients, one sending its
// input at the tick and one every 50 ms: walking left from the spawn ends at the level's left
// wall, on the ground, never falling; walking right into the first pit sends the player back
// to the start at once, however hard they push on.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/play_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;

void left_edge_and_first_pit(e2e::PlayClient& p, e2e::Running& dev) {
    ASSERT_TRUE(p.idle_until([&] { return p.position().has_value(); }, 300, "position"))
        << p.failure;
    ASSERT_TRUE(p.idle_for(30)) << p.failure;
    const auto start = p.position();
    ASSERT_TRUE(start);

    // Left for three seconds: the wall at the level's left end holds the player on the ground.
    double lowest = start->y, leftmost = start->x;
    dravo::net::InputState left;
    left.move_x = -1;
    for (int i = 0; i < 90; ++i) {
        ASSERT_TRUE(p.exchange(left)) << p.failure;
        const auto at = p.position();
        lowest = std::min<double>(lowest, at->y);
        leftmost = std::min<double>(leftmost, at->x);
    }
    EXPECT_GT(lowest, start->y - 0.3) << "fell at the left end";
    EXPECT_GT(leftmost, -4.5);
    EXPECT_LT(leftmost, -2.0) << "never reached the left end";

    // Right off the first ground's end, pushing on into the higher ground's side: the pit
    // sends the player back to the start at once; nobody falls out of the level.
    ASSERT_TRUE(p.walk_to(21.5, start->z, 0.3, 600)) << p.failure << dev.err;
    dravo::net::InputState right;
    right.move_x = 1;
    bool sent_back = false;
    lowest = start->y;
    for (int i = 0; i < 90 && !sent_back; ++i) {
        ASSERT_TRUE(p.exchange(right)) << p.failure;
        const auto at = p.position();
        lowest = std::min<double>(lowest, at->y);
        sent_back = at->x < 10;
    }
    EXPECT_TRUE(sent_back) << "still at " << p.position()->x << ", " << p.position()->y;
    EXPECT_GT(lowest, -5.0) << "fell past the pit";
}

TEST(CliStarterPlatformer, TheLeftEndHoldsAndThePitSendsThePlayerBack) {
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), "platformer-2d");
    ASSERT_FALSE(dir.empty());
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;
    e2e::PlayClient fox, slow;
    fox.dev = slow.dev = &dev;
    slow.pace = e2e::Pace::every_50ms;
    ASSERT_TRUE(fox.join(url, "fox")) << fox.failure;
    fox.company = {};
    ASSERT_NO_FATAL_FAILURE(left_edge_and_first_pit(fox, dev));
    ASSERT_TRUE(slow.join(url, "slow")) << slow.failure;
    slow.company = {&fox};
    ASSERT_NO_FATAL_FAILURE(left_edge_and_first_pit(slow, dev));
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    EXPECT_EQ(dev.out.find("Runtime: "), std::string::npos) << dev.out;
}

}  // namespace
