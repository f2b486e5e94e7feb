// `dev` with the browser preview on the real binary: the page with the game server's address,
// the routes, the hosts it answers, the terminal's diagnostics, refreshed editor files on
// reloads, Ctrl+C; a preview port that is taken and a binary without its web folder.

#include <gtest/gtest.h>
#include <signal.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "lib/http/tests/raw_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::run_cli;
using e2e::Running;
using e2e::TempDir;
using http::testing::exchange;

// Starts `dev` on a freshly made blank game and talks to it as a browser would, over real local
// connections. Ports are not fixed: the preview port is read from the terminal output and the game
// port from the served page, so a test has to wait for the ready line before looking for either.
// The remaining tests cover startups that must fail, with a taken port or no web folder, and the
// headless mode that needs no web folder.
fs::path blank_starter(const TempDir& home) {
    const fs::path dir = home.path() / "game";
    const auto made = run_cli({"init", dir.string(), "--starter", "blank"});
    // ASSERT macros need a function returning void, so a failed `init` is recorded here and the
    // calling test still goes on with the path.
    EXPECT_EQ(made.status, 0) << made.err;
    return dir;
}

// The pattern's first group must capture the digits. 0 stands for no match, which works because a
// listening server never has port 0; callers check for it.
std::uint16_t port_in(const std::string& text, const std::regex& pattern) {
    std::smatch match;
    if (!std::regex_search(text, match, pattern)) return 0;
    return static_cast<std::uint16_t>(std::stoi(match[1]));
}

TEST(CliDevPreview, ServesThePageWithTheGameAddressAndPrintsDiagnostics) {
    TempDir home;
    const fs::path dir = blank_starter(home);
    Running dev({"dev", dir.string()});
    // The preview address comes before this text in the output, so once the wait succeeds it can
    // be searched for without a race.
    ASSERT_TRUE(dev.wait_for_out("Press Ctrl+C to stop.\n")) << dev.out << dev.err;
    const std::uint16_t port =
        port_in(dev.out, std::regex(R"((?:^|\n)Play at http://127\.0\.0\.1:(\d+)/\n)"));
    ASSERT_NE(port, 0) << dev.out;
    // The game's own log lines may come between the two lines.
    const auto watching = dev.out.find("\nWatching " + dir.string() + ". Press Ctrl+C to stop.\n");
    EXPECT_NE(watching, std::string::npos) << dev.out;
    // A missing "Play at " gives npos, the largest value, so this fails then as well.
    EXPECT_LT(dev.out.find("Play at "), watching) << dev.out;

    // The page is web/index.html with the client script just before its head's end.
    const auto page = exchange(port, "GET", "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.headers.at("content-type"), "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("the browser client is not in this build"), std::string::npos);
    // The game server has its own port, separate from the preview's, and the page's script is
    // where a browser learns it.
    const std::uint16_t game_port = port_in(
        page.body, std::regex(R"re(url\.searchParams\.set\("ws", "ws://127\.0\.0\.1:(\d+)"\))re"));
    ASSERT_NE(game_port, 0) << page.body;
    const auto script_end = page.body.find("</script></head>");
    // Needed before the next comparison: if the end were missing, npos would let a script at any
    // position pass.
    EXPECT_NE(script_end, std::string::npos);
    EXPECT_LT(page.body.find("<script>(function"), script_end);
    // The game server listens at the address in the page.
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    boost::system::error_code ec;
    // A plain TCP connection is enough to show that something listens; no WebSocket handshake is
    // attempted.
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), game_port}, ec);
    EXPECT_FALSE(ec) << ec.message();

    // The page is served at `/` alone, although it comes from a file of this name.
    EXPECT_EQ(exchange(port, "GET", "/index.html").status, 404);
    EXPECT_EQ(exchange(port, "GET", "/missing.js").status, 404);
    EXPECT_EQ(exchange(port, "GET", "/diagnostic").status, 405);
    // Same method and path as the accepted request below, but without the `X-Tovlen-Preview`
    // header, so the 403 is due to that header.
    EXPECT_EQ(exchange(port, "POST", "/diagnostic", "", "unsent").status, 403);
    EXPECT_EQ(exchange(port, "POST", "/diagnostic", "X-Tovlen-Preview: 1\r\n",
                       "tovlen: script error: client/main.luau:3: bad\tvalue\r\n  at main")
                  .status,
              204);
    // Shows the cleaning of the report: the tab is dropped, joining "bad" and "value", CR LF
    // becomes a line feed, and a final line feed is added.
    EXPECT_TRUE(dev.wait_for_err("tovlen: script error: client/main.luau:3: badvalue\n  at main\n"))
        << dev.err;
    // The refused report was posted before the accepted one, so waiting for the latter first gives
    // the former its chance to appear.
    EXPECT_EQ(dev.err.find("unsent"), std::string::npos);

    // The page only for a request that names this machine once: a second Host, a port out of
    // range and an absolute-form target for another site are refused.
    const std::string ours = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
    // Port 99999 is above 65535 and "local host" contains a space, so both are malformed and give
    // 400. A well-formed target for another site gives 421 instead, and localhost is accepted as a
    // name for this machine.
    const std::pair<std::string, unsigned> heads[] = {
        {"GET / HTTP/1.1\r\n" + ours, 200},
        {"GET / HTTP/1.1\r\n" + ours + "Host: evil.example\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: localhost:99999\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: local host\r\n", 400},
        {"GET http://evil.example/ HTTP/1.1\r\n" + ours, 421},
        {"GET http://localhost:" + std::to_string(port) + "/ HTTP/1.1\r\n" + ours, 200},
    };
    for (const auto& [head, status] : heads) {
        http::testing::RawClient client(port);
        client.send(head + "Connection: close\r\n\r\n");
        const auto answer = client.read();
        EXPECT_EQ(answer.status, status) << head;
        // Compares two truth values: the game address must be in the body exactly when the status
        // is 200, so no refusal may reveal it.
        EXPECT_EQ(answer.body.find("ws://127.0.0.1:") != std::string::npos, status == 200) << head;
    }

    // A reload of the game refreshes the editor files.
    const fs::path globals = dir / "types" / "globals.d.luau";
    ASSERT_TRUE(fs::exists(globals));
    // The removal has to come before the edit. The other way round, the reload could write the
    // file first and the removal would then delete the fresh copy, leaving the loop below to run
    // out.
    fs::remove(globals);
    std::ofstream(dir / "server" / "main.luau", std::ios::app) << "log(\"edited\")\n";
    // Polls up to 300 times at 100 ms, about 30 seconds, and stops as soon as the file is back.
    for (int i = 0; i < 300 && !fs::exists(globals); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(fs::exists(globals));

    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
}

TEST(CliDevPreview, APreviewPortThatIsTakenFailsBeforeAnythingStarts) {
    TempDir home;
    const fs::path dir = blank_starter(home);
    boost::asio::io_context io;
    // Port 0 lets the system pick a free port, and this constructor binds and listens at once, so
    // `io` need not run. `holder` must outlive the `dev` run, or the port would be free again.
    boost::asio::ip::tcp::acceptor holder(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    const std::string port = std::to_string(holder.local_endpoint().port());
    const auto run = run_cli({"dev", dir.string(), "--port", port});
    EXPECT_EQ(run.status, 1);
    // Empty output shows that no address was announced before the failure.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "error: port " + port + " is in use. Omit --port to pick a free one.\n");
}

TEST(CliDevPreview, WithoutTheWebFolderOnlyHeadlessRuns) {
    TempDir home;
    const fs::path dir = blank_starter(home);
    // The program runs from a `bin` folder with no `web` folder beside it, which is the condition
    // under test.
    const fs::path binary = e2e::cli_in(home.path() / "bin");

    Running preview({"dev", dir.string()}, binary);
    EXPECT_EQ(preview.wait(), 1);
    EXPECT_EQ(preview.out, "");
    // The message has to name the missing file in full; the reason after the last colon is not
    // pinned.
    EXPECT_TRUE(preview.err.starts_with(
        "error: keep the web folder beside tovlen-cli. Extract the full download and try again: " +
        (home.path() / "bin" / "web" / "index.html").string() + ": "))
        << preview.err;

    // Same binary and game as above, so `--headless` alone makes the difference between failing
    // and running.
    Running headless({"dev", "--headless", dir.string()}, binary);
    ASSERT_TRUE(headless.wait_for_out("Press Ctrl+C to stop.\n")) << headless.out << headless.err;
    EXPECT_NE(
        port_in(headless.out, std::regex(R"((?:^|\n)Game server: ws://127\.0\.0\.1:(\d+)\n)")), 0)
        << headless.out;
    EXPECT_EQ(headless.out.find("Play at"), std::string::npos);
    EXPECT_EQ(headless.stop(SIGINT), 0) << headless.err;
}

}  // namespace
