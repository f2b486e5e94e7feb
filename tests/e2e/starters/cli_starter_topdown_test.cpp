// The topdown-2d starter played under `dev --headless` by two real clients, one sending its
// input at the tick and one every 50 ms: both stand on the dungeon floor, the first walks in
// all eight directions, finds the key (which opens the door for everyone) and claims the
// chest behind the door; the second, who never touched the key, walks through the open door
// and claims the chest too.

#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/play_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using morva::schema::ValueList;

// The starter's Loot: its number and its two flags (hasKey, doorOpen), in whatever order the
// script's kind lists them; the count of flags that are set, or -1 for another component.
int loot_flags(const ValueList& values) {
    if (values.size() != 3) return -1;
    int numbers = 0, flags = 0, set = 0;
    for (const auto& v : values) {
        if (v.as_bool()) {
            ++flags;
            set += *v.as_bool() ? 1 : 0;
        } else if (v.as_float() || v.as_int()) {
            ++numbers;
        }
    }
    return numbers == 1 && flags == 2 ? set : -1;
}

bool has_loot_flags(const e2e::PlayClient& p, int set) {
    return p.own([set](const ValueList& v) { return loot_flags(v) == set; });
}

// The route from the spawn to the key, through the gaps in the walls and clear of the spike
// traps and ghosts; then from the key through the door to the chest.
const std::vector<std::pair<double, double>> to_key = {
    {11, 4}, {11, 24}, {39, 24}, {39, 38}, {42, 40}};
const std::vector<std::pair<double, double>> to_chest = {
    {43, 36}, {47, 36}, {47, 42}, {56, 42}, {56, 40.6}};

bool follow(e2e::PlayClient& p, const std::vector<std::pair<double, double>>& route) {
    for (const auto& [x, z] : route) {
        if (!p.walk_to(x, z)) return false;
    }
    return true;
}

TEST(CliStarterTopdown, TwoPlayersWalkFindTheKeyOpenTheDoorForBothAndClaimTheChest) {
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), "topdown-2d");
    ASSERT_FALSE(dir.empty());
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;
    e2e::PlayClient knight, squire;
    knight.dev = squire.dev = &dev;
    squire.pace = e2e::Pace::every_50ms;
    ASSERT_TRUE(knight.join(url, "knight")) << knight.failure;
    ASSERT_TRUE(squire.join(url, "squire")) << squire.failure;

    // Both stand: two seconds after the join neither has fallen or been sent back.
    for (e2e::PlayClient* p : {&knight, &squire}) {
        ASSERT_TRUE(p->idle_until([&] { return p->position().has_value(); }, 300, "position"))
            << p->failure;
    }
    // The characters appear a little over the spawn and settle on the floor.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(knight.idle() && squire.idle()) << knight.failure << squire.failure;
    }
    const auto start = knight.position();
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(knight.idle() && squire.idle())
            << knight.failure << squire.failure << dev.out << dev.err;
    }
    for (e2e::PlayClient* p : {&knight, &squire}) {
        const auto now = p->position();
        ASSERT_TRUE(now);
        EXPECT_NEAR(now->y, start->y, 0.3) << "fell from " << start->y;
        EXPECT_NEAR(now->x, 4, 1.5);
        EXPECT_NEAR(now->z, 4, 1.5);
    }
    EXPECT_TRUE(has_loot_flags(knight, 0));

    // Eight directions, each followed by its opposite: the character goes the way it is pushed
    // (the squire, who came in at the same spawn, steps out of the way first).
    ASSERT_TRUE(squire.walk_to(11, 10)) << squire.failure;
    const double diagonal = std::numbers::sqrt2 / 2;
    const std::pair<double, double> compass[] = {{1, 0},
                                                 {0, 1},
                                                 {-1, 0},
                                                 {0, -1},
                                                 {diagonal, diagonal},
                                                 {-diagonal, diagonal},
                                                 {-diagonal, -diagonal},
                                                 {diagonal, -diagonal}};
    for (const auto& [sx, sz] : compass) {
        for (const double sign : {1.0, -1.0}) {
            const auto from = knight.position();
            dravo::net::InputState push;
            push.move_x = static_cast<float>(sign * sx);
            push.move_z = static_cast<float>(sign * sz);
            for (int i = 0; i < 15; ++i) ASSERT_TRUE(knight.exchange(push)) << knight.failure;
            ASSERT_TRUE(knight.idle_for(4)) << knight.failure;
            const auto to = knight.position();
            const double dx = to->x - from->x, dz = to->z - from->z;
            const double moved = std::hypot(dx, dz);
            ASSERT_GT(moved, 0.5) << "pushed " << sign * sx << ", " << sign * sz;
            EXPECT_NEAR(dx / moved, sign * sx, 0.2) << "pushed " << sign * sx << ", " << sign * sz;
            EXPECT_NEAR(dz / moved, sign * sz, 0.2) << "pushed " << sign * sx << ", " << sign * sz;
        }
    }

    // The key: the knight holds it and the door is open, for the squire as well.
    knight.company = {&squire};
    ASSERT_TRUE(follow(knight, to_key)) << knight.failure << dev.out << dev.err;
    ASSERT_TRUE(knight.idle_until([&] { return has_loot_flags(knight, 2); }, 60, "key"))
        << knight.failure;
    ASSERT_TRUE(squire.idle_until([&] { return has_loot_flags(squire, 1); }, 60, "open door"))
        << squire.failure;

    // Through the door to the chest: the run's banner.
    std::size_t mark = knight.ui.size();
    ASSERT_TRUE(follow(knight, to_chest)) << knight.failure << dev.err;
    EXPECT_TRUE(knight.wait_ui(mark, e2e::banner_from("Treasure claimed in "), "chest banner"))
        << knight.failure;

    // The squire, at a throttled tab's pace, walks the same way without touching the key.
    ASSERT_TRUE(follow(knight, {{56, 42}, {50, 42}})) << knight.failure;
    knight.company = {};
    squire.company = {&knight};
    mark = squire.ui.size();
    ASSERT_TRUE(follow(squire, {{11, 4}, {11, 24}, {39, 24}, {39, 36}})) << squire.failure;
    ASSERT_TRUE(follow(squire, to_chest)) << squire.failure;
    EXPECT_TRUE(squire.wait_ui(mark, e2e::banner_from("Treasure claimed in "), "chest banner"))
        << squire.failure;
    EXPECT_TRUE(has_loot_flags(squire, 1));

    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    EXPECT_EQ(dev.out.find("Runtime: "), std::string::npos) << dev.out;
    EXPECT_EQ(dev.err.find("Runtime: "), std::string::npos) << dev.err;
}

}  // namespace
