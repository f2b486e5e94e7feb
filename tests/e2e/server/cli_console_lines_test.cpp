// Console lines of `dev` and `test` into a pipe: a script's print reaches standard output as it
// is printed, not when the process ends.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Adds a script beside the starter's, relying on `init` to have made the `server` folder. The
// print is at the top level, so it runs as the script loads. A failed `init` is an EXPECT because
// ASSERT can't be used in a function that returns a value.
fs::path blank_game(const e2e::TempDir& home) {
    const fs::path dir = home.path() / "game";
    const auto made = e2e::run_cli({"init", dir.string(), "--starter", "blank"});
    EXPECT_EQ(made.status, 0) << made.err;
    std::ofstream(dir / "server" / "printer.luau") << "print(\"printed while loading\")\n";
    return dir;
}

TEST(CliConsoleLines, ADevServersPrintArrivesWhileItRuns) {
    e2e::TempDir home;
    const fs::path dir = blank_game(home);
    e2e::Running dev({"dev", "--headless", dir.string()});
    ASSERT_TRUE(dev.wait_for_out("Press Ctrl+C to stop.\n")) << dev.out << dev.err;
    // The wait comes before SIGINT is sent, so a print held in a buffer until exit would miss it.
    EXPECT_TRUE(dev.wait_for_out("printed while loading\n", 30s)) << dev.out;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
}

TEST(CliConsoleLines, ATestServersPrintComesBeforeTheResults) {
    e2e::TempDir home;
    const fs::path dir = blank_game(home);
    const auto run = e2e::run_cli({"test", dir.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto printed = run.out.find("printed while loading\n");
    const auto passed = run.out.find("PASS start.luau");
    // Both finds are checked before they are compared: npos is the largest value, so a missing
    // PASS line would otherwise count as coming after the print.
    ASSERT_NE(printed, std::string::npos) << run.out;
    ASSERT_NE(passed, std::string::npos) << run.out;
    EXPECT_LT(printed, passed) << run.out;
}

}  // namespace
