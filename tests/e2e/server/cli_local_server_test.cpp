// `dev --headless` and `test` start the real game server: its address, the watching line, the
// warnings, a script edit reloading, Ctrl+C ending it with status 0, and folders that fail before
// any server starts.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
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
using namespace std::chrono_literals;
using e2e::run_cli;
using e2e::Running;
using e2e::TempDir;

fs::path starter(const TempDir& home, const std::string& name) {
    const fs::path dir = home.path() / name;
    const auto made = run_cli({"init", dir.string(), "--starter", name});
    EXPECT_EQ(made.status, 0) << made.err;
    return dir;
}

TEST(CliDev, HeadlessServesPrintsItsLinesAndStopsOnCtrlC) {
    TempDir home;
    const fs::path dir = starter(home, "blank");
    // A key hint in a text is lint advice: a warning printed before the server starts.
    std::ofstream(dir / "client" / "hint.luau") << "local hint = \"Press R to restart\"\n";
    Running dev({"dev", "--headless", dir.string()});
    ASSERT_TRUE(dev.wait_for_out("Press Ctrl+C to stop.\n")) << dev.out << dev.err;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(dev.out, match,
                                  std::regex(R"((?:^|\n)Game server: ws://127\.0\.0\.1:(\d+)\n)")))
        << dev.out;
    EXPECT_NE(dev.out.find("Watching " + dir.string() + ". Press Ctrl+C to stop.\n"),
              std::string::npos);
    EXPECT_TRUE(dev.err.starts_with("warning: client/hint.luau: ")) << dev.err;
    // The starter's server script logs once it runs; the game's log lines go to standard output.
    EXPECT_TRUE(dev.wait_for_out("main: Hello from the server!\n")) << dev.out;
    // The server listens where it says.
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    boost::system::error_code ec;
    socket.connect({boost::asio::ip::make_address("127.0.0.1"),
                    static_cast<std::uint16_t>(std::stoi(match[1]))},
                   ec);
    EXPECT_FALSE(ec) << ec.message();
    socket.close();
    // The editor files are refreshed before watching starts.
    EXPECT_TRUE(fs::exists(dir / "types" / "globals.d.luau"));
    // A script edit reloads the scripts alone, and the new script runs.
    std::ofstream(dir / "server" / "main.luau") << "log(\"Hello again!\")\n";
    EXPECT_TRUE(dev.wait_for_err("reloaded scripts (")) << dev.err;
    EXPECT_TRUE(dev.wait_for_out("main: Hello again!\n")) << dev.out;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    EXPECT_TRUE(dev.err.ends_with("stopping\n")) << dev.err;
}

// The maps of a game that is not top-down are a warning of the folder's load, which the world's
// build does not tell again: `check`, `test` (its check and its server) and `dev` each print
// it once.
TEST(CliDev, AWarningIsPrintedOnceByEveryCommand) {
    TempDir home;
    const fs::path dir = starter(home, "rpg-2d");
    std::string manifest;
    {
        std::ifstream in(dir / "tovlen.toml");
        manifest.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string top = "view = \"2d-top\"";
    ASSERT_NE(manifest.find(top), std::string::npos);
    manifest.replace(manifest.find(top), top.size(), "view = \"2d-side\"");
    std::ofstream(dir / "tovlen.toml") << manifest;
    const std::string warning = "warning: maps: maps draw only in a top-down game";
    const auto once = [&](const std::string& command, const std::string& lines) {
        const auto first = lines.find(warning);
        ASSERT_NE(first, std::string::npos) << command << ":\n" << lines;
        EXPECT_EQ(lines.find(warning, first + 1), std::string::npos) << command << ":\n" << lines;
    };
    for (const char* command : {"check", "test"}) {
        const auto run = run_cli({command, dir.string()});
        once(command, run.out + run.err);
    }
    Running dev({"dev", "--headless", dir.string()});
    ASSERT_TRUE(dev.wait_for_out("Press Ctrl+C to stop.\n")) << dev.out << dev.err;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    once("dev", dev.out + dev.err);
}

TEST(CliDev, BadFoldersFailBeforeAnyServer) {
    TempDir home;
    const fs::path empty = home.path() / "empty";
    fs::create_directories(empty);
    const auto missing = run_cli({"dev", "--headless", empty.string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_TRUE(missing.err.starts_with("error: tovlen.toml: ")) << missing.err;

    const fs::path dir = starter(home, "blank");
    std::ofstream(dir / "tovlen.toml", std::ios::app) << "\ntick_hz = \"fast\"\n";
    const auto broken = run_cli({"dev", "--headless", dir.string()});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out, "");
    EXPECT_NE(broken.err.find("tovlen.toml"), std::string::npos) << broken.err;

    // With the preview too the folder fails before any server or page.
    const auto preview = run_cli({"dev", dir.string()});
    EXPECT_EQ(preview.status, 1);
    EXPECT_EQ(preview.out, "");
    EXPECT_NE(preview.err.find("tovlen.toml"), std::string::npos) << preview.err;
}

TEST(CliDev, OptionsOfHostedServersAreRefusedByName) {
    // The studio, MCP endpoint, agent and platform services are settings of hosted servers,
    // which no command of this tool starts: `dev` and `test` refuse them before any server.
    TempDir home;
    const fs::path dir = starter(home, "blank");
    const std::pair<const char*, const char*> options[] = {
        {"--studio", "token"},
        {"--mcp", "127.0.0.1:0"},
        {"--agent", "agent.toml"},
        {"--platform", "http://127.0.0.1:1"},
    };
    for (const auto& [option, value] : options) {
        for (const char* command : {"dev", "test"}) {
            const auto run = run_cli({command, option, value, dir.string()});
            EXPECT_EQ(run.status, 2) << command << " " << option;
            EXPECT_EQ(run.out, "") << command << " " << option;
            EXPECT_TRUE(run.err.starts_with(std::string("error: unexpected argument '") + option +
                                            "' found"))
                << run.err;
        }
    }
}

TEST(CliTest, TheStartersOwnTestPassesAndLeavesItsRunFolder) {
    TempDir home;
    const fs::path dir = starter(home, "blank");
    const auto run = run_cli({"test", dir.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // The game's own log lines share standard output with the PASS line.
    ASSERT_EQ(run.out.rfind("Check passed.\n", 0), 0u) << run.out;
    const std::string pass = "\nPASS start.luau  ";
    const auto at = run.out.find(pass);
    ASSERT_NE(at, std::string::npos) << run.out;
    const auto end = run.out.find('\n', at + pass.size());
    const fs::path report = run.out.substr(at + pass.size(), end - at - pass.size());
    EXPECT_EQ(report.filename(), "report.html");
    EXPECT_EQ(report.parent_path().parent_path(), dir / "runs");
    EXPECT_TRUE(report.parent_path().filename().string().ends_with("-start"));
    EXPECT_TRUE(fs::is_regular_file(report));
    EXPECT_TRUE(fs::is_regular_file(report.parent_path() / "events.jsonl"));
    EXPECT_TRUE(fs::is_directory(report.parent_path() / "shots"));
    // The server leaves nothing else in the folder.
    EXPECT_FALSE(fs::exists(dir / "world.json"));
}

TEST(CliTest, EveryStartersOwnTestPassesAndTheServerEndsCleanly) {
    for (const char* name : {"blank", "prophunt", "obby", "sandbox", "platformer-2d", "topdown-2d",
                             "rpg-2d", "management-2d"}) {
        SCOPED_TRACE(name);
        TempDir home;
        const fs::path dir = starter(home, name);
        const auto run = run_cli({"test", dir.string()});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("PASS start.luau  "), std::string::npos) << run.out << run.err;
        // The server thread may still tick while the process exits: it must meet nothing freed.
        EXPECT_EQ(run.err.find("AddressSanitizer"), std::string::npos) << run.err;
    }
}

TEST(CliTest, RunsEveryLuauFileInOrderAndCountsTheFailures) {
    TempDir home;
    const fs::path dir = starter(home, "blank");
    fs::remove(dir / "tests" / "start.luau");
    std::ofstream(dir / "tests" / "b.luau") << "error('nope')\n";
    std::ofstream(dir / "tests" / "a.luau")
        << "local b = test.waitUntil(function() return #test.entities() > 0 end, 5)\n";
    std::ofstream(dir / "tests" / "c.luau") << "assert(test.find('no such thing'), 'missing')\n";
    std::ofstream(dir / "tests" / "notes.txt") << "error('not a test')\n";
    std::ofstream(dir / "tests" / "d.LUAU") << "error('not a test')\n";
    fs::create_directories(dir / "tests" / "e.luau");
    const auto run = run_cli({"test", dir.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.rfind("Check passed.\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\nPASS a.luau  "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("d.LUAU"), std::string::npos);
    const auto b = run.err.find("FAIL b.luau: b.luau:1: nope\n  ");
    const auto c = run.err.find("FAIL c.luau: c.luau:1: missing\n  ");
    EXPECT_NE(b, std::string::npos) << run.err;
    EXPECT_NE(c, std::string::npos) << run.err;
    EXPECT_LT(b, c);
    EXPECT_NE(run.err.find("error: 2 test(s) failed\n"), std::string::npos) << run.err;
    std::size_t folders = 0;
    for (const auto& entry : fs::directory_iterator(dir / "runs")) {
        folders += entry.is_directory() ? 1 : 0;
    }
    EXPECT_EQ(folders, 3u);
}

// A test that never yields fails on its CPU budget, and the run goes on to the next file.
TEST(CliTest, ATestThatNeverYieldsFailsOnItsBudgetAndTheRunGoesOn) {
    TempDir home;
    const fs::path dir = starter(home, "blank");
    fs::remove(dir / "tests" / "start.luau");
    std::ofstream(dir / "tests" / "a.luau") << "while true do end\n";
    std::ofstream(dir / "tests" / "b.luau") << "assert(test.eventMark() >= 0)\n";
    const auto run = run_cli({"test", dir.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("FAIL a.luau: cpu budget exceeded\n"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("\nPASS b.luau  "), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("error: 1 test(s) failed\n"), std::string::npos) << run.err;
}

TEST(CliTest, ServerLinesAndWorldViewsReachTheScript) {
    TempDir home;
    const fs::path dir = starter(home, "blank");
    std::ofstream(dir / "server" / "beat.luau") << "task.spawn(function()\n"
                                                   "    while true do\n"
                                                   "        task.wait(0.1)\n"
                                                   "        log(\"beat\")\n"
                                                   "    end\n"
                                                   "end)\n";
    std::ofstream(dir / "tests" / "start.luau")
        << "local line = test.expectEvent('beat', 10)\n"
           "assert(line:find('beat'), line)\n"
           "local all = test.entities()\n"
           "assert(#all > 0)\n"
           "assert(all[1].netId and all[1].position and all[1].components)\n";
    const auto run = run_cli({"test", dir.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("PASS start.luau"), std::string::npos) << run.out << run.err;
}

// A wait for a client that never comes fails the file, and the run then ends: its server
// stops and the command reports the failure.
TEST(CliTest, AClientThatNeverComesFailsAndTheRunEnds) {
    TempDir home;
    const fs::path dir = starter(home, "blank");
    std::ofstream(dir / "tests" / "start.luau")
        << "local c = test.client('nobody', {timeout = 2})\n";
    const auto run = run_cli({"test", dir.string()});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("FAIL start.luau: client nobody did not connect within 2 s\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("error: 1 test(s) failed\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("did not stop"), std::string::npos) << run.err;
}

TEST(CliTest, ADanglingLinkIsNoTest) {
    TempDir home;
    const fs::path dir = starter(home, "blank");
    fs::create_symlink(dir / "tests" / "gone", dir / "tests" / "a.luau");
    const auto run = run_cli({"test", dir.string()});
    EXPECT_EQ(run.status, 0);
    // A dangling link is no regular file: only the starter's test runs.
    EXPECT_NE(run.out.find("PASS start.luau"), std::string::npos) << run.out << run.err;
}

}  // namespace
