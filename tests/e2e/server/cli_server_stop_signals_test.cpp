// A service manager's stop (SIGTERM) and a closed terminal (SIGHUP) end `dev` and `test` as
// Ctrl+C does: the "stopping" line, a Close for every player, the command's own status.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dravo/dravo-net/codec/codec_client.h"
#include "dravo/dravo-server/room/join.h"
#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/raw_peer.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dravo::net::ClientMessage;

// Runs the real command-line program once per signal, each time in a fresh starter folder, and
// checks that it shuts down in order instead of being killed. The `dev` test keeps a raw WebSocket
// peer open across the signal so that the server's Close frame can be read from it. The `test` run
// is kept busy by a script waiting for an event, so the signal arrives while it is working. Both
// tests send the signal only after a known output line shows how far start-up has come.
struct Stop {
    int signal;
    const char* name;
};
// SIGINT stays first: the second test takes the status at index 0 as the Ctrl+C result and
// compares the other two with it.
constexpr Stop stops[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

TEST(CliServerStopSignals, DevStopsOnEachAsOnCtrlCAndClosesItsPlayers) {
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        e2e::TempDir home;
        const fs::path dir = e2e::init_starter(home.path(), "blank");
        ASSERT_FALSE(dir.empty());
        e2e::Running dev({"dev", "--headless", dir.string()});
        ASSERT_TRUE(dev.wait_for_out("Press Ctrl+C to stop.\n", 120s)) << dev.out << dev.err;
        const std::uint16_t port = e2e::game_port(dev.out);
        ASSERT_NE(port, 0) << dev.out;
        auto peer = e2e::RawPeer::connect(port);
        ASSERT_TRUE(peer) << peer.error();
        ASSERT_EQ(peer->upgrade("127.0.0.1:" + std::to_string(port)), 101u);
        auto join = dravo::net::encode_client_message({ClientMessage::Join{
            dravo::server::protocol_version, "stays", std::nullopt, std::nullopt}});
        ASSERT_TRUE(join);
        // In WebSocket framing 2 is the opcode of a binary message, which is how the encoded join
        // travels.
        ASSERT_TRUE(peer->send_frame(2, *join));
        // The signal must wait for this line: before it the peer is only a connection, not yet a
        // joined player.
        ASSERT_TRUE(dev.wait_for_err(" (stays) joined as player (connection 1)\n")) << dev.err;

        dev.signal(stop.signal);
        // The player is told why, in a Close, rather than finding its socket gone.
        auto close = peer->close_frame(10s);
        ASSERT_TRUE(close) << close.error() << "\n" << dev.err;
        // 1000 is the WebSocket status for a normal closure, so the client can tell a planned stop
        // from a lost connection.
        EXPECT_EQ(close->code, 1000);
        EXPECT_EQ(close->reason, "server stopping");
        EXPECT_EQ(dev.wait(), 0) << dev.err;
        EXPECT_NE(dev.err.find("\nstopping\n"), std::string::npos) << dev.err;
        EXPECT_NE(dev.err.find("connection 1 closed: closed by server: server stopping\n"),
                  std::string::npos)
            << dev.err;
    }
}

TEST(CliServerStopSignals, TestStopsOnEachAsOnCtrlC) {
    std::vector<int> statuses;
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        e2e::TempDir home;
        const fs::path dir = e2e::init_starter(home.path(), "blank");
        ASSERT_FALSE(dir.empty());
        std::ofstream(dir / "tests" / "start.luau") << "test.expectEvent('never said', 120)\n";
        std::ofstream(dir / "server" / "ready.luau") << "log('ready')\n";
        e2e::Running run({"test", dir.string()});
        ASSERT_TRUE(run.wait_for_out("Check passed.\n", 120s)) << run.out << run.err;
        // The line comes from the script written above, so the game's own code is known to be
        // running before the signal goes out.
        ASSERT_TRUE(run.wait_for_out("ready: ready\n", 60s)) << run.out << run.err;
        run.signal(stop.signal);
        const int status = run.wait();
        // The command ends by itself, through the server's stop, not by the signal.
        EXPECT_TRUE(status == 0 || status == 1) << status << "\n" << run.err;
        EXPECT_NE(run.err.find("stopping\n"), std::string::npos) << run.err;
        statuses.push_back(status);
    }
    // Guards the fixed indexes below. Either 0 or 1 is accepted for a single run, but all three
    // runs must agree: 1, 1, 1 passes while 1, 0, 1 fails.
    ASSERT_EQ(statuses.size(), std::size(stops));
    EXPECT_EQ(statuses[1], statuses[0]);
    EXPECT_EQ(statuses[2], statuses[0]);
}

}  // namespace
