// `dev --headless` on every starter: after start-up a playing server prints nothing tick by
// tick (a block call that has no behaviour yet is skipped, not warned about every tick).

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* const starter_names[] = {"blank",         "prophunt",   "obby",  "sandbox",
                                     "platformer-2d", "topdown-2d", "rpg-2d", "management-2d"};

std::size_t lines_in(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(CliDev, EveryStarterPlaysTenSecondsWithoutALinePerTick) {
    e2e::TempDir home;
    struct Server {
        std::string name;
        std::unique_ptr<e2e::Running> dev;
        std::size_t out_at_start = 0;
        std::size_t err_at_start = 0;
    };
    std::vector<Server> servers;
    for (const char* name : starter_names) {
        const fs::path dir = home.path() / name;
        const auto made = e2e::run_cli({"init", dir.string(), "--starter", name});
        ASSERT_EQ(made.status, 0) << made.err;
        servers.push_back({name, std::make_unique<e2e::Running>(std::vector<std::string>{
                                     "dev", "--headless", dir.string()})});
    }
    for (Server& s : servers) {
        ASSERT_TRUE(s.dev->wait_for_out("Press Ctrl+C to stop.\n", 120s))
            << s.name << "\n" << s.dev->out << s.dev->err;
    }
    // Let the servers' own start-up lines (scripts' first logs) come out first.
    for (Server& s : servers) (void)s.dev->wait_for_err("\x01", 1s);
    for (Server& s : servers) {
        s.out_at_start = lines_in(s.dev->out);
        s.err_at_start = lines_in(s.dev->err);
    }
    // Ten seconds of play (300 ticks at 30 Hz), every server read in turn.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
        for (Server& s : servers) (void)s.dev->wait_for_err("\x01", 0s);
    }
    for (Server& s : servers) {
        const std::size_t more =
            lines_in(s.dev->out) - s.out_at_start + lines_in(s.dev->err) - s.err_at_start;
        EXPECT_LT(more, 10u) << s.name << " printed while playing:\n"
                             << s.dev->out << "\n---\n"
                             << s.dev->err;
        EXPECT_EQ(s.dev->stop(SIGINT, 60s), 0) << s.name << "\n" << s.dev->err;
    }
}

}  // namespace
