// The management-2d starter under `dev --headless` with two real clients, one sending its input
// at the tick and one every 50 ms: each player's colony starts as it joins, with the goal of
// its first step sent to its owner; the starter rooms already meet it, so within the colony's
// first seconds the goal moves on to growing the crew; three colonists arrive where the owner
// stands, and the quartermaster walks to the water still while the farmer works where it came
// in and the keeper waits at the airlock.

#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/play_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;

// The texts of the "Goal" remote events `p` was sent for its own colony, in order.
std::vector<std::string> home_goals(const e2e::PlayClient& p) {
    std::vector<std::string> texts;
    for (const auto& remote : p.remotes) {
        if (remote.name != "Goal") continue;
        std::optional<std::string> text;
        bool home = false;
        for (const auto& value : remote.values) {
            if (value.as_str()) text = *value.as_str();
            if (value.as_bool()) home = *value.as_bool();
        }
        if (text && home) texts.push_back(*text);
    }
    return texts;
}

// `other` keeps up when it has joined.
void colony_starts(e2e::PlayClient& p, e2e::PlayClient& other) {
    p.company.clear();
    if (other.client) p.company.push_back(&other);
    ASSERT_TRUE(p.idle_until([&] { return p.position().has_value(); }, 300, "position"))
        << p.failure;
    std::set<std::uint32_t> before;
    for (const auto& [id, view] : p.entities) before.insert(id);
    const auto origin = *p.position();

    // The first goal, then the next once the colony has run a second.
    ASSERT_TRUE(p.idle_until([&] { return home_goals(p).size() >= 2; }, 300, "second goal"))
        << p.failure;
    const std::vector<std::string> goals = home_goals(p);
    EXPECT_EQ(goals[0], "Build a kelp farm, a water still and an air pump");
    EXPECT_EQ(goals[1], "Grow the colony to five colonists");

    // Three colonists come in where the owner stands (the owner came in from above and has
    // landed since, so only the row along the floor is compared).
    std::map<std::uint32_t, morva::schema::Vec3> crew;
    ASSERT_TRUE(p.idle_until(
        [&] {
            crew.clear();
            for (const auto& [id, view] : p.entities) {
                if (before.contains(id) || id == other.entity) continue;
                const auto at = view.position();
                if (at && std::fabs(at->x - origin.x) < 1.5) crew[id] = *at;
            }
            return crew.size() == 3;
        },
        300, "three colonists"))
        << p.failure;

    // One of them walks to the water still, 3 m along the row; the others stay.
    std::map<std::uint32_t, double> moved;
    ASSERT_TRUE(p.idle_until(
        [&] {
            std::size_t there = 0;
            for (const auto& [id, start] : crew) {
                const auto at = p.position_of(id);
                if (!at) return false;
                moved[id] = std::fabs(at->x - start.x);
                // A walker stops once within a metre of where it was sent.
                there += moved[id] > 1.5 && std::fabs(at->x - (origin.x + 3)) <= 1.05 ? 1 : 0;
            }
            return there == 1;
        },
        450, "a colonist at the water still"))
        << p.failure;
    int stayed = 0;
    for (const auto& [id, distance] : moved) stayed += distance < 0.5 ? 1 : 0;
    EXPECT_EQ(stayed, 2);
    p.company = {};
}

TEST(CliStarterManagement, EachColonyStartsSetsItsGoalAndPutsItsCrewToWork) {
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), "management-2d");
    ASSERT_FALSE(dir.empty());
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;
    e2e::PlayClient ann, bob;
    ann.dev = bob.dev = &dev;
    bob.pace = e2e::Pace::every_50ms;
    ASSERT_TRUE(ann.join(url, "ann")) << ann.failure;
    ASSERT_NO_FATAL_FAILURE(colony_starts(ann, bob));
    ASSERT_TRUE(bob.join(url, "bob")) << bob.failure;
    ASSERT_NO_FATAL_FAILURE(colony_starts(bob, ann));
    // Ann's goals are hers alone: Bob's colony sent her nothing.
    EXPECT_EQ(home_goals(ann).size(), 2u);

    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    EXPECT_EQ(dev.out.find("Runtime: "), std::string::npos) << dev.out;
    EXPECT_EQ(dev.err.find("Runtime: "), std::string::npos) << dev.err;
}

}  // namespace
