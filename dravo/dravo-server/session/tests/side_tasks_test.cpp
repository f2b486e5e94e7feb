// Host-control lines, certificate renewal, the MCP thread, the agent checks and the options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "dravo/dravo-game/game_host.h"
#include "dravo/dravo-server/mcp_thread/agent_checks.h"
#include "dravo/dravo-server/certs/cert_renewal.h"
#include "dravo/dravo-server/mcp_thread/mcp_thread.h"
#include "dravo/dravo-server/session/options.h"
#include "dravo/dravo-server/session/stdin_reader.h"
#include "lib/luau/runtime/heap_lane.h"

namespace dravo::server {
namespace {

TEST(HostLine, BotsCountsTable) {
    struct Case {
        std::string line;
        // Without a value the line is ignored, which is not the same as 0, a valid count.
        std::optional<std::uint32_t> bots;
    };
    // Counts too large for 32 bits are held at the maximum: 4294967296 becomes 4294967295.
    // Negative, fractional and quoted numbers are ignored. In the nesting cases the outer object
    // is a level too, so 126 arrays make 127 levels and pass, while 127 arrays make 128 and do
    // not.
    const Case cases[] = {
        {R"({"bots": 3})", 3},
        {"{\"bots\": 3}\r\n", 3},
        {R"({"bots": 0})", 0},
        {R"({"other": 1, "bots": 7})", 7},
        {R"({"bots": 4294967296})", std::numeric_limits<std::uint32_t>::max()},
        {R"({"bots": 18446744073709551615})", std::numeric_limits<std::uint32_t>::max()},
        {R"({"bots": -1})", std::nullopt},
        {R"({"bots": 2.5})", std::nullopt},
        {R"({"bots": "3"})", std::nullopt},
        {R"([3])", std::nullopt},
        {R"({"robots": 3})", std::nullopt},
        {"", std::nullopt},
        {"not json", std::nullopt},
        {"{\"bots\": 3, \"x\": \"\xff\"}", std::nullopt},  // not UTF-8: ignored like bad JSON
        // Past the reader's 127 levels: ignored like bad JSON.
        {"{\"bots\": 3, \"x\": " + std::string(127, '[') + std::string(127, ']') + "}",
         std::nullopt},
        {"{\"bots\": 3, \"x\": " + std::string(126, '[') + std::string(126, ']') + "}", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_host_line(c.line), c.bots) << c.line;
}

TEST(HostLine, ReaderIgnoresBadLinesAndClosesAtTheEnd) {
    // A pipe takes the place of standard input: the reader gets fds[0] and the test writes to
    // fds[1]. Closing fds[1] is what gives the reader its end of input.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    StdinReader reader = spawn_stdin_reader(fds[0]);
    // The middle line holds a byte that is not UTF-8. It has to be skipped without ending the
    // reader, or the 2 after it would be lost.
    const std::string input = "{\"bots\": 1}\nbad \xff line\n{\"bots\": 2}";  // last line unended
    ASSERT_EQ(::write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::close(fds[1]);
    // Waits up to 200 times 20 ms, about 4 seconds. The read end is closed after this wait, so the
    // descriptor is not taken from a reader that is still at work.
    for (int i = 0; i < 200 && !reader.closed.finished(); ++i) {
        reader.closed.take_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(reader.closed.finished());
    // The counts come out in the order of the lines. The unended last line counts as well, and the
    // bad line leaves nothing between them.
    EXPECT_EQ(reader.bots.try_take(), 1u);
    EXPECT_EQ(reader.bots.try_take(), 2u);
    EXPECT_FALSE(reader.bots.try_take());
    ::close(fds[0]);
}

// Stands in for the listeners that renewal_check works on, and records renewals and printed lines.
// Two of its calls hold `this`, so an object must not be copied or moved once made.
struct FakeTransport {
    int renewals = 0;
    std::vector<std::string> lines;
    RenewalState state;
    net::QueueReceiver<std::string> hashes;

    FakeTransport() {
        // The sending half goes into the state, where renewal_check announces new hashes, and the
        // receiving half stays here for the test to read.
        auto [sender, receiver] = net::QueueReceiver<std::string>::make();
        hashes = std::move(receiver);
        state.renewed = std::move(sender);
        state.calls.renew_wt = [this](std::uint32_t days) -> base::Result<std::string> {
            // The certificate is asked for 13 days while the renewal falls due after 12, which
            // leaves a day for failed attempts to be repeated.
            EXPECT_EQ(days, 13u);
            ++renewals;
            // The counter is raised first, so the first renewal gives 64 times 'b' and a second
            // would give 'c'. A test can tell from the letter which renewal it sees.
            return std::string(64, 'a' + renewals);
        };
        state.calls.set_ws = [](const TlsPem& pem) -> base::Result<void> {
            // Just the key "bad" is refused, which lets a test choose the outcome by what it
            // writes to the key file.
            if (pem.key == "bad") return base::fail("the WebSocket certificate and key: mismatch");
            return {};
        };
        state.calls.print = [this](const std::string& line) { lines.push_back(line); };
    }
};

TEST(CertificateRenewal, RenewsTheWebTransportCertificateAtTwelveDays) {
    FakeTransport t;
    t.state.last_renewal = 1'000'000;
    // 11 days and 23 hours, one hour short of the limit, so nothing may happen yet.
    renewal_check(t.state, 1'000'000 + 11 * 86400 + 23 * 3600);
    EXPECT_EQ(t.renewals, 0);
    EXPECT_TRUE(t.lines.empty());
    // Exactly 12 days is already due, so the limit itself counts.
    renewal_check(t.state, 1'000'000 + 12 * 86400);
    ASSERT_EQ(t.lines.size(), 1u);
    EXPECT_EQ(t.lines[0], "renewed the WebTransport certificate: " + std::string(64, 'b'));
    // The hash goes out on the queue as well as in the printed line.
    EXPECT_EQ(t.hashes.try_take(), std::string(64, 'b'));
    // The next renewal counts from this one.
    renewal_check(t.state, 1'000'000 + 12 * 86400 + 3600);
    EXPECT_EQ(t.renewals, 1);
    // A failure is reported and tried again at the next check.
    t.state.calls.renew_wt = [](std::uint32_t) -> base::Result<std::string> {
        return base::fail("no randomness");
    };
    // Day 24 is exactly 12 days after the renewal on day 12, so the check is due again.
    renewal_check(t.state, 1'000'000 + 24 * 86400);
    EXPECT_EQ(t.lines.back(), "renewing the WebTransport certificate: no randomness");
    // The failure leaves the time at day 12. Had it moved to day 24, the next attempt would be 12
    // days away, beyond the life of a 13-day certificate.
    EXPECT_EQ(t.state.last_renewal, 1'000'000u + 12 * 86400);
}

TEST(CertificateRenewal, WebSocketPemFilesTable) {
    // The process id keeps test programs that run at the same time out of each other's files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("tovlen-renewal-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const TlsFiles files{dir / "cert.pem", dir / "key.pem"};
    std::ofstream(files.cert) << "cert";
    std::ofstream(files.key) << "key";
    FakeTransport t;
    // The checks below run at 20 to 60 seconds, far from 12 days, so the WebTransport side stays
    // silent and `lines` holds just the messages about the PEM files.
    t.state.last_renewal = 10;
    t.state.pem_paths = files;
    // Matches the files just written. The comparison is by content, so this is what makes the
    // first check find no change.
    t.state.last_pem = TlsPem{"cert", "key"};
    renewal_check(t.state, 20);  // same bytes: nothing
    EXPECT_TRUE(t.lines.empty());
    std::ofstream(files.key) << "bad";
    renewal_check(t.state, 30);
    // A refused pair is not remembered as the last one, so it still counts as changed at the next
    // check and is reported a second time.
    renewal_check(t.state, 40);  // tried again every hour until mended
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_EQ(t.lines[0],
              "the renewed WebSocket certificate: the WebSocket certificate and key: mismatch; "
              "keeping the old one");
    std::ofstream(files.key) << "key2";
    renewal_check(t.state, 50);
    EXPECT_EQ(t.lines.back(), "serving the renewed WebSocket certificate");
    // An accepted pair becomes the new last_pem, against which later checks compare.
    EXPECT_EQ(t.state.last_pem->key, "key2");
    // With the certificate gone the read fails, and the message has to name that file and not the
    // key, which is still there.
    std::filesystem::remove(files.cert);
    renewal_check(t.state, 60);
    EXPECT_TRUE(t.lines.back().starts_with("reading the WebSocket certificate or key " +
                                           files.cert.string() + ": "))
        << t.lines.back();
    EXPECT_TRUE(t.lines.back().ends_with("; keeping the old one"));
    std::filesystem::remove_all(dir);
}

TEST(McpThread, RefusalsAndAStartedThread) {
    ServerOptions options = default_server_options();
    // Returns success if it is ever run, so the errors expected below cannot come from the
    // endpoint itself.
    ServeMcp never = [](boost::asio::io_context&, int, const std::optional<std::string>&,
                        net::QueueSender<StudioAsk>) -> base::Result<void> { return {}; };
    // Without an MCP address there is nothing to start: the call succeeds and holds no thread. The
    // caller therefore has to check twice, for an error and for an empty value.
    auto none = spawn_mcp_thread(options, never);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);

    // From here the options build up: each step removes the reason for the refusal before it, so
    // that the next check is reached. The order of these steps matters.
    options.mcp_addr = BindAddress{"127.0.0.1", 0};
    EXPECT_EQ(spawn_mcp_thread(options, never).error().to_string(), "--mcp needs --studio");
    options.studio_token = "s";
    EXPECT_EQ(spawn_mcp_thread(options, {}).error().to_string(),
              "--mcp: the MCP endpoint is not part of this build");
    options.mcp_addr = BindAddress{"0.0.0.0", 0};
    EXPECT_EQ(spawn_mcp_thread(options, never).error().to_string(),
              "--mcp on an address other than loopback needs a path token");
    // Covers the empty token, characters outside the set, a letter that is not ASCII, and 65
    // characters, one more than allowed.
    for (const std::string& bad :
         std::vector<std::string>{"", "a/b", "tok en", std::string(65, 'a'), "caf\xc3\xa9"}) {
        options.mcp_path_token = bad;
        EXPECT_EQ(spawn_mcp_thread(options, never).error().to_string(),
                  "the MCP path token is 1 to 64 of A-Z, a-z, 0-9, _ and -")
            << bad;
    }
    // The last bad token is still set and would be refused again in place of the bind error wanted
    // next.
    options.mcp_path_token.reset();

    // A taken port gives the system's bind error.
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor taken(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    options.mcp_addr = BindAddress{"127.0.0.1", taken.local_endpoint().port()};
    EXPECT_EQ(spawn_mcp_thread(options, never).error().to_string(), "Address already in use");

    // Started: the endpoint gets the token and the listener; its asks reach the receiver.
    options.mcp_addr = BindAddress{"127.0.0.1", 0};
    options.mcp_path_token = "tok";
    // The endpoint gets the listener as a bare descriptor and has to close it itself. It sends one
    // ask and then fails, which tests the way of an ask and the report of an error in one run.
    ServeMcp serve = [](boost::asio::io_context&, int listener,
                        const std::optional<std::string>& token,
                        net::QueueSender<StudioAsk> asks) -> base::Result<void> {
        ::close(listener);
        // Sends back the token it was given, so the test can see that the "tok" from the options
        // arrived.
        asks.offer(StudioAsk{StudioAsk::Studio{net::studio_request::Hello{*token}, {}}});
        return base::fail("done");
    };
    ::testing::internal::CaptureStderr();
    auto started = spawn_mcp_thread(options, serve);
    ASSERT_TRUE(started && *started);
    // The options asked for port 0, so the address in the result has to be the one really bound.
    EXPECT_NE((*started)->address.port, 0);
    auto ask = (*started)->asks.take_for(std::chrono::seconds(10));
    ASSERT_TRUE(ask);
    EXPECT_EQ(std::get<net::studio_request::Hello>(std::get<StudioAsk::Studio>(ask->kind).request).token,
              "tok");
    // The queue finishes when the endpoint's sender is gone, which shows that `serve` has
    // returned. The wait is at most about 4 seconds.
    for (int i = 0; i < 200 && !(*started)->asks.finished(); ++i) {
        (*started)->asks.take_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE((*started)->asks.finished());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "error: the MCP server stopped: done\n");
}

TEST(AgentChecks, ReportsTable) {
    struct Case {
        std::vector<std::string> lines;
        // What the playtest stub answers. It has no effect in a case where the playtest is not
        // reached.
        bool probe_passed;
        bool passed;
        std::string report;
        // Whether the playtest should run at all.
        bool plays;
    };
    // A line counts as a warning when it starts with "warning: ". The bare "warning" of the last
    // case does not, so it fails the check. Errors come before warnings in the report, and one
    // error is enough to skip the playtest. Without lines the "validate:" part is left out. In the
    // third case the warning alone does no harm, and the failed playtest decides.
    const Case cases[] = {
        {{"warning: a", "server/main.luau:1: bad", "warning: b"},
         true,
         false,
         "validate:\nserver/main.luau:1: bad\nwarning: a\nwarning: b",
         false},
        {{}, true, true, "playtest:\nreached the goal", true},
        {{"warning: a"}, false, false, "validate:\nwarning: a\nplaytest:\nreached the goal", true},
        {{"warning"}, true, false, "validate:\nwarning", false},
    };
    for (const Case& c : cases) {
        bool played = false;
        AgentCheckCalls calls;
        // The checks' states take the agent's lane, held by the thread that runs them, never
        // the room's.
        const auto agents_lane = [](const luau::HeapLane* lane) {
            return lane != nullptr && lane->number() == k_agent_checks_lane && lane->owned_here();
        };
        calls.check_package_scripts = [&](const std::filesystem::path&,
                                          const luau::HeapLane* heap_lane) {
            EXPECT_TRUE(agents_lane(heap_lane));
            return c.lines;
        };
        calls.run_playtest = [&](const std::filesystem::path&, const ProbeOptions& options) {
            played = true;
            EXPECT_TRUE(agents_lane(options.heap_lane));
            // The playtest has fixed settings, the seed among them, so that two runs of the checks
            // play under the same conditions.
            EXPECT_EQ(options.players, 6u);
            EXPECT_EQ(options.game_secs, 240u);
            EXPECT_EQ(options.seed, 1u);
            return ProbeResult{c.probe_passed, "reached the goal"};
        };
        auto [sender, receiver] = net::QueueReceiver<Verdict>::make();
        // Called directly and not on a thread of its own, so the verdict is already in the queue
        // when it returns and try_take needs no wait.
        agent_checks_main("game", std::move(sender), calls);
        auto verdict = receiver.try_take();
        ASSERT_TRUE(verdict);
        EXPECT_EQ(verdict->passed, c.passed);
        EXPECT_EQ(verdict->report, c.report);
        EXPECT_EQ(played, c.plays);
    }
}

TEST(ServerOptions, DefaultsPresetsAndChecks) {
    const ServerOptions d = default_server_options();
    EXPECT_EQ(d.game_folder, ".");
    EXPECT_TRUE(d.voice);
    // For the optional members this asks whether a value is present, so a seed of 0 would count as
    // set.
    EXPECT_FALSE(d.watch || d.host_bot || d.guest_account || d.hub_addr || d.mcp_addr ||
                 d.studio_token || d.seed || d.hosted || d.tls_files || d.save_folder);
    EXPECT_EQ(d.ws_addr.ip, "127.0.0.1");
    EXPECT_EQ(d.ws_addr.port, 0);
    const ServerOptions dev = dev_server_options("game");
    EXPECT_TRUE(dev.watch);
    EXPECT_FALSE(dev.voice);
    EXPECT_EQ(dev.game_folder, "game");
    const ServerOptions test = test_server_options("game");
    ASSERT_TRUE(test.hub_addr);
    EXPECT_EQ(test.hub_addr->port, 0);
    EXPECT_FALSE(test.watch || test.voice);

    ServerOptions agent = d;
    // The defaults have no MCP address, so the studio token alone is not enough. The refusal comes
    // before agent.toml is read, or the error would be about the file.
    agent.agent_config = "agent.toml";
    agent.studio_token = "s";
    EXPECT_EQ(load_agent_options(agent).error().to_string(), "--agent needs --studio and --mcp");
    // No agent asked for is a success without a value, not an error.
    EXPECT_FALSE(load_agent_options(d)->has_value());

    // Neither file exists, and the error names the certificate, so that one is read first.
    auto missing = read_tls_files({"/nonexistent/cert.pem", "/nonexistent/key.pem"});
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().to_string().starts_with(
        "reading the WebSocket certificate or key /nonexistent/cert.pem: "));
}

}  // namespace
}  // namespace dravo::server
