// One run from connection to report: hubs that cannot be reached or stay silent, a runs folder
// that cannot be made, and the files a failing run leaves with late answers drained.

#include "tools/tovlen-test/runner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "lib/luau/runtime/heap_lane.h"
#include "lib/luau/runtime/state.h"
#include "tools/tovlen-test/tests/arena.h"

namespace tovlen_test {
namespace {

namespace fs = std::filesystem;
using testing::Arena;
namespace asio = boost::asio;
using namespace std::chrono_literals;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Runner, AHubThatCannotBeReachedCreatesNothing) {
    Arena arena(false);
    std::uint16_t port = 0;
    {
        asio::io_context io;
        asio::ip::tcp::acceptor probe(io, {asio::ip::make_address("127.0.0.1"), 0});
        port = probe.local_endpoint().port();
    }
    auto run = run_test_file("", "a.luau", "ws://127.0.0.1:" + std::to_string(port) + "/x",
                             arena.runs, {});
    ASSERT_FALSE(run);
    EXPECT_EQ(run.error().display(), "can't connect to the hub: IO error: Connection refused");
    EXPECT_FALSE(fs::exists(arena.runs));
}

TEST(Runner, ASilentHubFailsAfterItsAnswerLimit) {
    // A WebSocket server that accepts and then says nothing.
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    const auto port = acceptor.local_endpoint().port();
    std::thread server([&] {
        asio::ip::tcp::socket socket(io);
        acceptor.accept(socket);
        boost::beast::websocket::stream<asio::ip::tcp::socket> ws(std::move(socket));
        ws.accept();
        boost::beast::error_code ec;
        while (!ec) {  // reads the hello and waits until the runner goes
            boost::beast::flat_buffer buffer;
            ws.read(buffer, ec);
        }
    });
    Arena arena(false);
    auto run =
        run_test_file("", "a.luau", "ws://127.0.0.1:" + std::to_string(port) + "/", arena.runs, {});
    ASSERT_FALSE(run);
    EXPECT_EQ(run.error().display(), "can't connect to the hub: no answer within 5 s");
    EXPECT_FALSE(fs::exists(arena.runs));
    server.join();
}

TEST(Runner, ARunsFolderThatCannotBeMadeIsARunFolderError) {
    Arena arena(false);
    std::ofstream(arena.runs) << "a file";
    auto run = run_test_file("", "a.luau", arena.url(), arena.runs / "runs", {});
    ASSERT_FALSE(run);
    EXPECT_EQ(run.error().kind, RunError::Kind::RunFolder);
    EXPECT_EQ(run.error().display().rfind("can't create the run folder: ", 0), 0u);
    fs::remove(arena.runs);
}

TEST(Runner, AFailingRunLeavesItsRowsReportAndDrainedAnswers) {
    Arena arena;
    arena.add_client("alice");
    const std::string source =
        "local a = test.client('alice')\n"
        "a:say('trail')\n"
        "pcall(test.expectEvent, 'never', 0)\n"
        "error('boom')\n";
    auto run = run_test_file(source, "my test.luau", arena.url(), arena.runs, {});
    ASSERT_TRUE(run) << run.error().display();
    EXPECT_EQ(run->failure, "my test.luau:4: boom");
    const std::string name = run->run_dir.filename().string();
    EXPECT_EQ(name.substr(15), "-my_test") << name;

    std::istringstream lines(read_file(run->run_dir / "events.jsonl"));
    std::vector<nlohmann::json> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(nlohmann::json::parse(line));
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0]["kind"], "clients") << "the hub's first answer";
    const auto& result = rows.back();
    EXPECT_EQ(result["kind"], "result");
    EXPECT_EQ(result["pass"], false);
    EXPECT_EQ(result["reason"], "my test.luau:4: boom");
    const auto error = std::find_if(rows.begin(), rows.end(),
                                    [](const auto& row) { return row["kind"] == "error"; });
    ASSERT_NE(error, rows.end());
    EXPECT_EQ((*error)["source"], "script");
    const std::string text = (*error)["text"];
    EXPECT_EQ(text.rfind("my test.luau:4: boom\nstack traceback:", 0), 0u) << text;
    // The command's trailing log line arrived before the result row.
    bool trailing = false;
    for (const auto& row : rows) {
        if (row["source"] == "alice" && row["kind"] == "log") trailing = true;
        if (row["kind"] == "result") {
            EXPECT_TRUE(trailing);
        }
    }
    const std::string page = read_file(run->run_dir / "report.html");
    EXPECT_NE(page.find("<div class=\"banner fail\">FAIL: my test.luau:4: boom</div>"),
              std::string::npos);
    EXPECT_TRUE(fs::is_directory(run->run_dir / "shots"));
}

TEST(Runner, APassingRunAndItsNeighbourShareNoState) {
    Arena arena;
    auto first = run_test_file("assert(test.eventMark() >= 0)", "a.luau", arena.url(), arena.runs,
                               {{"EXTRA", "yes"}});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->failure, std::nullopt);
    auto second = run_test_file("assert(EXTRA == nil)", "a.luau", arena.url(), arena.runs, {});
    ASSERT_TRUE(second);
    EXPECT_EQ(second->failure, std::nullopt);
    EXPECT_NE(first->run_dir, second->run_dir);
    auto third = run_test_file("assert(EXTRA == 'yes')", "a.luau", arena.url(), arena.runs,
                               {{"EXTRA", "yes"}});
    EXPECT_EQ(third->failure, std::nullopt);
}

// A script that never yields, or that grows without end, fails with a clear error and leaves its
// report, as any other failure; the sandbox leaves out loaders and environments and seals the
// libraries.
TEST(Runner, ScriptsRunSandboxedUnderACpuBudgetAndAMemoryLimit) {
    Arena arena;
    const ScriptLimits tight{.memory_bytes = 8ull << 20, .cpu = std::chrono::milliseconds(200)};
    struct Case {
        const char* source;
        const char* failure;
    };
    const Case cases[] = {
        {"local n = 0\nwhile true do n += 1 end", "cpu budget exceeded"},
        {"local t = {}\nwhile true do table.insert(t, string.rep('x', 1000) .. #t) end",
         "not enough memory"},
        {"assert(loadstring == nil and getfenv == nil and debug == nil and io == nil)\n"
         "math.pi = 3",
         "spin.luau:2: attempt to modify a readonly table"},
    };
    for (const Case& c : cases) {
        auto run = run_test_file(c.source, "spin.luau", arena.url(), arena.runs, {}, tight);
        ASSERT_TRUE(run) << run.error().display();
        ASSERT_TRUE(run->failure) << c.source;
        EXPECT_EQ(run->failure->substr(0, std::string(c.failure).size()), c.failure) << c.source;
        EXPECT_TRUE(fs::exists(run->run_dir / "report.html"));
    }
}

// While the server under test holds the room's lane with a state open in it, on a thread of its
// own, the test script's state still lies in a window of its own lane (lane 3 of four lanes of
// 128 windows of 64 GiB from 32 TiB), and the run gives the lane back: the next run lies where
// this one did.
TEST(Runner, TheTestScriptTakesALaneOfItsOwnBesideTheServersLane) {
    Arena arena;
    std::promise<void> holding;
    std::promise<void> done;
    std::thread server([&] {
        auto lane = luau::HeapLane::take(0);
        auto state = lane ? luau::State::create({.heap_lane = &*lane})
                          : base::Result<std::unique_ptr<luau::State>>(std::unexpected(lane.error()));
        EXPECT_TRUE(state) << state.error().to_string();
        holding.set_value();
        done.get_future().wait();
    });
    holding.get_future().wait();
    const char* source =
        "local at = tonumber(string.match(tostring({}), '0x(%x+)'), 16)\n"
        "local window = math.floor(at / 2^36) - 512\n"
        "assert(window >= 384 and window < 512, 'outside lane 3: ' .. tostring({}))\n";
    for (int run = 0; run < 2; ++run) {
        auto ran = run_test_file(source, "lane.luau", arena.url(), arena.runs, {});
        ASSERT_TRUE(ran) << ran.error().display();
        EXPECT_EQ(ran->failure, std::nullopt) << "run " << run;
    }
    done.set_value();
    server.join();
}

}  // namespace
}  // namespace tovlen_test
