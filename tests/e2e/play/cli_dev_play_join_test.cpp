// Joining the game server of `dev --headless` over real WebSockets on 127.0.0.1: an admitted
// player gets the Welcome and the bundle with the digest it announced, a second join under the
// same name replaces the first connection (which reads why it was closed), and a client of
// another protocol version is refused.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>

#include "lib/blake3/blake3.h"
#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dravo::net::ClientMessage;
using e2e::GameClient;

// The kick reason among the next messages, skipping others, within the limit.
std::string kick_reason(GameClient& client) {
    for (int reads = 0; reads < 200; ++reads) {
        auto message = client.next(5s);
        if (!message) return "no kick: " + message.error();
        if (const auto* kick = std::get_if<dravo::net::server_msg::Kick>(&message->kind)) {
            return kick->reason;
        }
    }
    return "no kick";
}

TEST(CliDevJoin, PlayersJoinAreReplacedByNameAndOtherVersionsAreRefused) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "game";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    e2e::Running dev({"dev", "--headless", dir.string()});
    ASSERT_TRUE(dev.wait_for_out("Press Ctrl+C to stop.\n")) << dev.out << dev.err;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(dev.out, match, std::regex(R"(Game server: (ws://[0-9.]+:\d+))")))
        << dev.out;
    const std::string url = match[1];

    auto first = GameClient::connect(url);
    ASSERT_TRUE(first) << first.error();
    auto joined = (*first)->join("tester", 30s);
    ASSERT_TRUE(joined) << joined.error() << "\n" << dev.err;
    EXPECT_NE(joined->welcome.entity, 0u);
    blake3::Hasher hasher;
    hasher.update(joined->bundle);
    EXPECT_EQ(hasher.finalize(), joined->welcome.bundle_digest);
    ASSERT_TRUE(dev.wait_for_err(" (tester) joined as player (connection 1)\n")) << dev.err;

    auto second = GameClient::connect(url);
    ASSERT_TRUE(second) << second.error();
    ASSERT_TRUE((*second)->join("tester", 30s));
    EXPECT_EQ(kick_reason(**first), "replaced by a new connection");
    EXPECT_TRUE(
        dev.wait_for_err("connection 1 closed: closed by server: replaced by a new connection\n"))
        << dev.err;

    auto old = GameClient::connect(url);
    ASSERT_TRUE(old) << old.error();
    ASSERT_TRUE((*old)->send({ClientMessage::Join{55, "late", std::nullopt, std::nullopt}}));
    EXPECT_EQ(kick_reason(**old), "version mismatch");

    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
}

}  // namespace
