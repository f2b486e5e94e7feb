// Every starter as `init` makes it, under `dev --headless`: Ann plays on while three more
// players join, play for three seconds and leave, one after another about a third of a second
// apart, so that the leaves fall at different points of the scripts' own beats (the colony's
// runs once a second). A script hears of a leave only once the player's record is gone; no
// script may then fail or pause, and Ann plays on: she is still sent the world, and in the
// colony starter her colony goes on making its stock.

#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/play_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The whole units of the colony's kelp, water and air in the player's wallet (its named
// currencies' ids and amounts, two lists), or none before the wallet has come.
std::optional<std::int64_t> stock(const e2e::PlayClient& p) {
    std::optional<std::int64_t> total;
    p.own([&](const morva::schema::ValueList& values) {
        const auto* ids = values.size() == 2 ? values[0].as_list() : nullptr;
        const auto* amounts = values.size() == 2 ? values[1].as_list() : nullptr;
        for (std::size_t i = 0; ids && amounts && i < ids->size() && i < amounts->size(); ++i) {
            const auto* id = (*ids)[i].as_str();
            const auto amount = (*amounts)[i].as_int();
            if (!id || !amount || !(*id == "kelp" || *id == "water" || *id == "air")) continue;
            total = total.value_or(0) + *amount;
        }
        return total.has_value();
    });
    return total;
}

class CliStarterLeaves : public ::testing::TestWithParam<const char*> {};

TEST_P(CliStarterLeaves, PlayersLeaveWithoutAScriptFailingAndTheOneWhoStaysPlaysOn) {
    const std::string starter = GetParam();
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), starter);
    ASSERT_FALSE(dir.empty());
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;

    e2e::PlayClient ann;
    ann.dev = &dev;
    ASSERT_TRUE(ann.join(url, "ann")) << ann.failure;
    std::array<std::unique_ptr<e2e::PlayClient>, 3> others;
    const std::array<const char*, 3> names = {"bo", "cy", "di"};
    for (std::size_t i = 0; i < others.size(); ++i) {
        others[i] = std::make_unique<e2e::PlayClient>();
        ASSERT_TRUE(others[i]->join(url, names[i])) << others[i]->failure;
        ann.company.push_back(others[i].get());
    }
    // Three seconds in the game: the scripts have taken every player in (a colony starts once
    // its owner's save has loaded, and its crew a second later).
    ASSERT_TRUE(ann.idle_until([&] { return ann.position().has_value(); }, 300, "position"))
        << ann.failure;
    ASSERT_TRUE(ann.idle_for(90)) << ann.failure << dev.err;
    const bool colony = starter == "management-2d";
    std::optional<std::int64_t> before;
    if (colony) {
        ASSERT_TRUE(ann.idle_until([&] { return stock(ann).has_value(); }, 150, "stock"))
            << ann.failure;
        before = stock(ann);
    }

    // The three leave, 11 ticks apart.
    for (std::size_t i = 0; i < others.size(); ++i) {
        std::erase(ann.company, others[i].get());
        others[i].reset();
        ASSERT_TRUE(ann.idle_for(11)) << ann.failure << dev.err;
    }
    ASSERT_TRUE(dev.wait_for_err(" left (connection 4)\n", 30s)) << dev.err;
    EXPECT_EQ(count(dev.err, " left (connection "), 3u) << dev.err;

    // Ann plays on for five seconds, and is sent the world all along.
    const std::uint32_t updates = ann.updates;
    ASSERT_TRUE(ann.idle_for(150)) << ann.failure << dev.err;
    EXPECT_GE(ann.updates, updates + 100) << dev.err;
    if (colony) {
        const auto after = stock(ann);
        ASSERT_TRUE(before && after);
        EXPECT_GT(*after, *before) << "the colony's stock stayed at " << *before;
    }
    (void)dev.wait_for_err("\x01", 0s);
    EXPECT_EQ(dev.err.find("script error"), std::string::npos) << dev.err;
    EXPECT_EQ(dev.err.find("paused"), std::string::npos) << dev.err;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
}

INSTANTIATE_TEST_SUITE_P(EveryStarter, CliStarterLeaves,
                         ::testing::Values("blank", "prophunt", "obby", "sandbox", "platformer-2d",
                                           "topdown-2d", "rpg-2d", "management-2d"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
