// `dev --headless` of a game whose server script fills its state to the memory limit, then an
// edit of tovlen.toml that rebuilds the game: the new state starts on an empty heap and holds as
// much as the old one did, while the old state, full, is still open beside it.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using e2e::run_cli;
using e2e::Running;
using e2e::TempDir;

// The numbers of the lines "main: <word> <n>" read so far, in order.
std::vector<double> logged(const Running& dev, const std::string& word) {
    const std::regex line("main: " + word + R"( ([0-9.]+)\n)");
    std::vector<double> numbers;
    for (auto at = std::sregex_iterator(dev.out.begin(), dev.out.end(), line);
         at != std::sregex_iterator(); ++at) {
        numbers.push_back(std::stod((*at)[1]));
    }
    return numbers;
}

// Waits up to two minutes for the `count`th line "main: <word> <n>" and gives its number; -1
// when it did not come.
double wait_logged(Running& dev, const std::string& word, std::size_t count) {
    for (int second = 0; second < 120; ++second) {
        const std::vector<double> numbers = logged(dev, word);
        if (numbers.size() >= count) return numbers[count - 1];
        dev.wait_for_out("\x01", std::chrono::seconds(1));
    }
    return -1;
}

}  // namespace

// A script that keeps a 1 MiB list more each tick until its state's 64 MiB limit refuses one,
// then two edits of max_players: each rebuild's state starts at a few hundred KiB and holds as
// many lists as the first state did.
TEST(CliDevRebuild, ARebuildAfterAFillToTheLimitGivesTheNewStateItsWholeLimit) {
    TempDir home;
    const fs::path dir = home.path() / "game";
    const auto made = run_cli({"init", dir.string(), "--starter", "blank"});
    ASSERT_EQ(made.status, 0) << made.err;
    std::ofstream(dir / "server" / "main.luau")
        << "log('start', gcinfo())\n"
           "local lists = {}\n"
           "local full = false\n"
           "local function add() lists[#lists + 1] = table.create(131072) end\n"
           "-- A list a tick, so that a tick of a loaded machine that stops one stops no more.\n"
           "task.every(1 / 30, function()\n"
           "    if full then return end\n"
           "    if not pcall(add) then\n"
           "        full = true\n"
           "        log('fit', #lists)\n"
           "    end\n"
           "end)\n";
    const fs::path manifest = dir / "tovlen.toml";
    std::string text;
    {
        std::ifstream in(manifest);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_NE(text.find("max_players = 16"), std::string::npos) << text;
    Running dev({"dev", "--headless", dir.string()});
    const double first = wait_logged(dev, "fit", 1);
    ASSERT_GE(first, 56) << dev.out << dev.err;
    for (int rebuild = 1; rebuild <= 2; ++rebuild) {
        std::string edited = text;
        edited.replace(edited.find("max_players = 16"), 16,
                       "max_players = " + std::to_string(16 - rebuild));
        std::ofstream(manifest) << edited;
        const double start = wait_logged(dev, "start", static_cast<std::size_t>(rebuild) + 1);
        EXPECT_GE(start, 0) << "rebuild " << rebuild << "\n" << dev.out << dev.err;
        EXPECT_LT(start, 4096) << "rebuild " << rebuild;
        const double fit = wait_logged(dev, "fit", static_cast<std::size_t>(rebuild) + 1);
        EXPECT_GE(fit, first - 1) << "rebuild " << rebuild << "\n" << dev.out << dev.err;
    }
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
}
