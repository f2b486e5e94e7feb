// `dev --headless` of a game whose server script is saved again and again: every load reads its
// heap with gcinfo at its first line and starts without what the loads before it kept, after a
// fill to the memory limit and with lists that a task captures alike.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using e2e::run_cli;
using e2e::Running;
using e2e::TempDir;

fs::path blank_game(const TempDir& home) {
    const fs::path dir = home.path() / "game";
    const auto made = run_cli({"init", dir.string(), "--starter", "blank"});
    EXPECT_EQ(made.status, 0) << made.err;
    return dir;
}

// The KiB that load `load` logged at its first line ("main: load <n> start <KiB>"); -1 when it
// logged none within a minute.
double start_kib(Running& dev, int load) {
    const std::regex line("main: load " + std::to_string(load) + R"( start ([0-9.]+)\n)");
    std::smatch match;
    for (int second = 0; second < 60; ++second) {
        if (std::regex_search(dev.out, match, line)) return std::stod(match[1]);
        dev.wait_for_out("\x01", std::chrono::seconds(1));
    }
    return -1;
}

void save(const fs::path& dir, const std::string& source) {
    std::ofstream(dir / "server" / "main.luau") << source;
}

}  // namespace

// A script that keeps a 1 MiB list more each tick until the 64 MiB limit stops it, saved eight
// times: each load starts on an empty heap and fills to the limit, and a load of small tables
// and a task after them runs.
TEST(CliDevReload, EveryLoadAfterAFillToTheLimitStartsOnAnEmptyHeap) {
    TempDir home;
    const fs::path dir = blank_game(home);
    const auto fill = [](int load) {
        const std::string n = std::to_string(load);
        return "log('load " + n + " start', gcinfo())\n"
               "local lists = {}\n"
               "-- A call a tick, so that a tick of a loaded machine that stops one stops no more.\n"
               "task.every(1 / 30, function()\n"
               "    lists[#lists + 1] = table.create(131072)\n"
               "    if #lists == 56 then log('load " + n + " made 56') end\n"
               "end)\n";
    };
    save(dir, fill(0));
    Running dev({"dev", "--headless", dir.string()});
    for (int load = 0; load < 8; ++load) {
        if (load > 0) save(dir, fill(load));
        const double kib = start_kib(dev, load);
        EXPECT_GE(kib, 0) << dev.out << dev.err;
        EXPECT_LT(kib, 4096) << "load " << load;
        ASSERT_TRUE(dev.wait_for_out("main: load " + std::to_string(load) + " made 56\n"))
            << "load " << load << "\n" << dev.out << dev.err;
    }
    save(dir,
         "log('load 8 start', gcinfo())\n"
         "local kept = {}\n"
         "for i = 1, 10000 do kept[i] = {i} end\n"
         "task.spawn(function() log('spawned', #kept) end)\n");
    EXPECT_LT(start_kib(dev, 8), 4096);
    EXPECT_TRUE(dev.wait_for_out("main: spawned 10000\n")) << dev.out << dev.err;
    EXPECT_EQ(dev.err.find("error object is not a string"), std::string::npos) << dev.err;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
}

// Lists held by a top-level local that a waiting task captures, saved a dozen times: each load
// starts without the lists of any load before it.
TEST(CliDevReload, ATaskCapturingATopLevelLocalFreesItAtEveryReload) {
    TempDir home;
    const fs::path dir = blank_game(home);
    const auto held = [](int load) {
        return "log('load " + std::to_string(load) + " start', gcinfo())\n"
               "local lists = {}\n"
               "for i = 1, 12 do lists[i] = table.create(16384, i) end\n"
               "task.spawn(function() while true do task.wait() local n = #lists end end)\n"
               "log('load " + std::to_string(load) + " holds', #lists)\n";
    };
    save(dir, held(0));
    Running dev({"dev", "--headless", dir.string()});
    double most = 0;
    for (int load = 0; load < 12; ++load) {
        if (load > 0) save(dir, held(load));
        const double kib = start_kib(dev, load);
        EXPECT_GE(kib, 0) << dev.out << dev.err;
        most = std::max(most, kib);
        ASSERT_TRUE(dev.wait_for_out("main: load " + std::to_string(load) + " holds 12\n"))
            << dev.out << dev.err;
        // The task's loop runs for a second, as it would between a creator's saves.
        dev.wait_for_out("\x01", std::chrono::seconds(1));
    }
    // 12 x 128 KiB a load: the state's own, not one load's lists.
    EXPECT_LT(most, 1024) << dev.out;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
}
