// Leaving between two ticks: a player who joins and leaves before the next tick reaches the
// scripts neither by its join nor by its leave, and what it sent goes with it; a player who
// leaves after its join was seen still leaves.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dravo/dravo-server/tests/room_fixture.h"
#include "dravo/dravo-server/tick/tick.h"

namespace dravo::server {
namespace {

class Leaving : public testing::RoomTest {
  protected:
    Leaving() : RoomTest("greeter") {}

    // One tick; the game's log lines and script errors it printed.
    std::string tick() {
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        room_tick(room_);
        return ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    }
    void drop(net::ConnId conn) {
        ::testing::internal::CaptureStderr();
        net::report_closed(sink_, conn, "peer closed");
        pump();
        ::testing::internal::GetCapturedStderr();
    }
};

std::size_t count(const std::string& text, const std::string& word) {
    std::size_t n = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST_F(Leaving, AJoinAndALeaveBetweenTheSameTicksReachNoScript) {
    tick();
    for (int round = 0; round < 3; ++round) {
        const net::ConnId conn = connect();
        ::testing::internal::CaptureStderr();
        join_as(conn, "brief");
        send(conn, net::ClientMessage{net::ClientMessage::Remote{"Wave", {}}});
        ::testing::internal::GetCapturedStderr();
        drop(conn);
        const std::string lines = tick();
        EXPECT_EQ(lines.find("script error"), std::string::npos) << lines;
        EXPECT_EQ(count(lines, "joined"), 0u) << lines;
        EXPECT_EQ(count(lines, "left"), 0u) << lines;
        EXPECT_EQ(count(lines, "waved"), 0u) << lines;
    }
    EXPECT_TRUE(room_.live_script_errors.empty());
    // The script still runs for the players who stay.
    const net::ConnId stays = connect();
    ::testing::internal::CaptureStderr();
    join_as(stays, "stays");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(tick(), "joined"), 1u);
}

TEST_F(Leaving, ALeaveAfterTheJoinWasSeenReachesTheScripts) {
    tick();
    const net::ConnId conn = connect();
    ::testing::internal::CaptureStderr();
    join_as(conn, "seen");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(tick(), "joined"), 1u);
    // What it sent before it left goes with it; the leave itself reaches the scripts.
    send(conn, net::ClientMessage{net::ClientMessage::Remote{"Wave", {}}});
    drop(conn);
    const std::string lines = tick();
    EXPECT_EQ(count(lines, "left"), 1u) << lines;
    EXPECT_EQ(count(lines, "waved"), 0u) << lines;
    EXPECT_EQ(lines.find("script error"), std::string::npos) << lines;
}

}  // namespace
}  // namespace dravo::server
