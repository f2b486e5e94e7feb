// `check` and `test` on a copy of the rpg starter with map events the lint warns about: check
// passes and prints the warnings, and a Luau test finds them among the server's lines. `dev`
// warns of a scripted map command only when no script of the game takes it on.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A map whose events loop without a wait, skip a text in parallel and give an item no row has.
constexpr const char* k_cellar = R"({"size": [4, 4], "tileset_refs": ["stock:tiles_town/sheet"],
  "events": [
    {"id": "drip", "x": 1, "y": 1, "pages": [{"trigger": "parallel",
      "commands": [{"cmd": "face", "dir": "left"}]}]},
    {"id": "bell", "x": 2, "y": 1, "pages": [{"trigger": "parallel",
      "commands": [{"cmd": "text", "text": "Dong"}, {"cmd": "wait", "seconds": 2}]}]},
    {"id": "chest", "x": 2, "y": 2, "pages": [{"commands": [{"cmd": "give_item", "item": "gem"},
      {"cmd": "dance"}]}]}]})";

const char* const k_lines[] = {
    "warning: maps/cellar.json: events[chest].pages[0].commands[1]: \"dance\" is not an engine "
    "command; it runs Rpg.onCommand(\"dance\") if a script has one",
    "warning: maps/cellar.json: events[drip].pages[0]: a parallel page with no wait repeats every "
    "tick; add a wait",
    "warning: maps/cellar.json: events[bell].pages[0]: a parallel page skips text, choices, "
    "battles, shops and inns",
    "warning: maps/cellar.json: events[chest].pages[0].commands: item \"gem\", which no [[items]] "
    "row has",
};

TEST(CliRpgCheckLint, CheckAndTheServerReportTheMapEventWarnings) {
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), "rpg-2d");
    ASSERT_FALSE(dir.empty());
    write(dir / "maps" / "cellar.json", k_cellar);

    const auto checked = e2e::run_cli({"check", dir.string()});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    for (const char* line : k_lines) {
        EXPECT_NE(checked.out.find(std::string(line) + "\n"), std::string::npos)
            << line << "\n" << checked.out << checked.err;
    }

    write(dir / "tests" / "lint.luau",
          "test.expectEvent(\"events%[drip%]%.pages%[0%]: a parallel page with no wait repeats "
          "every tick; add a wait\", 10, 0)\n"
          "test.expectEvent('events%[chest%]%.pages%[0%]%.commands: item \"gem\", which no', 10, 0)\n");
    const auto tested = e2e::run_cli(
        {"test", dir.string()}, {.env = {{"XDG_CONFIG_HOME", (home.path() / "config").string()}}});
    EXPECT_EQ(tested.status, 0) << tested.out << tested.err;
    EXPECT_NE(tested.out.find("PASS lint.luau"), std::string::npos) << tested.out << tested.err;
}

// The starter's story script takes on "goal" and "ending"; nothing takes on "dance".
TEST(CliRpgCheckLint, DevWarnsOnlyOfTheCommandsNoScriptTakesOn) {
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), "rpg-2d");
    ASSERT_FALSE(dir.empty());
    write(dir / "maps" / "cellar.json", k_cellar);
    e2e::Running dev({"dev", "--headless", dir.string()});
    ASSERT_FALSE(e2e::server_url(dev).empty()) << dev.out << dev.err;
    EXPECT_TRUE(dev.wait_for_err(k_lines[0], std::chrono::seconds(10))) << dev.err;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    for (const char* handled : {"\"goal\" is not", "\"ending\" is not"}) {
        EXPECT_EQ(dev.err.find(handled), std::string::npos) << dev.err;
        EXPECT_EQ(dev.out.find(handled), std::string::npos) << dev.out;
    }
}

}  // namespace
