/*
 * Checks what the room decides about a connection before and after it becomes a session: whether
 * it counts as local, whether its address may connect again yet, and how sessions are later found,
 * held and removed. The connection budget applies only when room_.hosted is set, and it is kept
 * per address text rather than per session. Time is moved by hand through elapsed_, so the waits
 * are exact.
 */
#include "dravo/dravo-server/room/sessions.h"

#include <gtest/gtest.h>

#include "dravo/dravo-server/room/send.h"
#include "dravo/dravo-server/tests/room_fixture.h"
#include "morva/morva-moderation/connect_limit.h"

namespace dravo::server {
namespace {

using testing::ipv4;
using testing::ipv6;
using testing::kicks;

class Sessions : public testing::RoomTest {};

TEST_F(Sessions, LoopbackOnlyFromThisMachineWithoutForeignOrigin) {
    // The whole 127.x.x.x range and the IPv6 address ::1 count as loopback. The IPv4 loopback
    // written as a mapped IPv6 address does not, nor does a connection with no known address, and
    // a foreign origin takes the mark away even from 127.0.0.1.
    struct Case {
        std::optional<net::IpAddress> peer;
        bool foreign;
        bool loopback;
    } cases[] = {
        {ipv4(127, 0, 0, 1), false, true},
        {ipv4(127, 8, 9, 10), false, true},
        {ipv6({0, 0, 0, 0, 0, 0, 0, 1}), false, true},
        {ipv6({0, 0, 0, 0, 0, 0xFFFF, 0x7F00, 1}), false, false},
        {ipv4(10, 0, 0, 1), false, false},
        {std::nullopt, false, false},
        {ipv4(127, 0, 0, 1), true, false},
    };
    for (const Case& c : cases) {
        const net::ConnId conn = connect(c.peer, c.foreign);
        ASSERT_TRUE(room_.sessions.contains(conn));
        EXPECT_EQ(room_.sessions.at(conn).loopback, c.loopback) << conn;
    }
}

TEST(ConnectSource, TextOfAddresses) {
    using morva::moderation::connect_source_text;
    EXPECT_EQ(connect_source_text(std::get<0>(ipv4(192, 168, 0, 7))), "192.168.0.7");
    // A mapped address gives the plain IPv4 text: C0A8 is 192.168 and 7 is 0.7. Both forms
    // therefore spend the same budget.
    EXPECT_EQ(connect_source_text(std::get<1>(ipv6({0, 0, 0, 0, 0, 0xFFFF, 0xC0A8, 7}))),
              "192.168.0.7");
    // Only the first four groups are kept, so all addresses of one /64 network share a text.
    EXPECT_EQ(connect_source_text(std::get<1>(ipv6({0x2001, 0xdb8, 0, 0x12, 1, 2, 3, 4}))),
              "2001:db8:0:12::/64");
    using morva::moderation::retry_message;
    // The wait is rounded up to whole seconds and is at least one: 0 and 1000 ms give 1 s, 1001 ms
    // gives 2 s.
    EXPECT_EQ(retry_message(0), "too many requests: try again in 1 s");
    EXPECT_EQ(retry_message(1000), "too many requests: try again in 1 s");
    EXPECT_EQ(retry_message(1001), "too many requests: try again in 2 s");
}

TEST_F(Sessions, TakenSessionsAreCountedAndAHeldOneChecksThem) {
    const net::ConnId first = connect();
    const net::ConnId second = connect();
    HeldSession held(room_, first);
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->loopback);
    EXPECT_FALSE(HeldSession(room_, 999));
    EXPECT_FALSE(take_session(room_, 999));
    // Asking for an unknown session erases nothing, so the counter must not move.
    EXPECT_EQ(room_.sessions_erased, 0u);

    kick_session(room_, second, "bye");
    EXPECT_FALSE(room_.sessions.contains(second));
    // Erasing the second session is enough to make the pointer held on the first one unusable,
    // although the first is still in the room.
    EXPECT_EQ(room_.sessions_erased, 1u);
#if defined(TOVLEN_ASSERTS)
    // The kick may have erased the held session too: the held pointer is refused.
    EXPECT_DEATH((void)held->loopback, "held across a call that erased sessions");
#endif
    // After a call that may erase sessions, look the session up again instead of using the old
    // holder.
    EXPECT_TRUE(HeldSession(room_, first)) << "found again after the call";
}

TEST_F(Sessions, LocalServerAcceptsAnyNumberFromOneAddress) {
    // Sixty is well past the burst of forty that a hosted room allows, and here none is refused.
    for (int i = 0; i < 60; ++i) connect(ipv4(10, 0, 0, 1));
    EXPECT_EQ(room_.sessions.size(), 60u);
}

TEST_F(Sessions, HostedBudgetAllowsBurstOfFortyThenOneEveryTwoSeconds) {
    // Setting the hosted state, even an empty one, is what turns the budget on.
    room_.hosted = HostedState{};
    for (int i = 0; i < 40; ++i) connect(ipv4(10, 0, 0, 1));
    EXPECT_EQ(room_.sessions.size(), 40u);
    const net::ConnId refused = connect(ipv4(10, 0, 0, 1));
    EXPECT_FALSE(room_.sessions.contains(refused));
    EXPECT_EQ(kicks(client(refused).take()),
              std::vector<std::string>{"too many requests: try again in 2 s"});
    EXPECT_EQ(client(refused).close_reason(), "too many requests: try again in 2 s");
    // The refusal costs nothing: a second one a second later waits only one more second.
    elapsed_ = std::chrono::milliseconds(1000);
    const net::ConnId again = connect(ipv4(10, 0, 0, 1));
    EXPECT_EQ(kicks(client(again).take()),
              std::vector<std::string>{"too many requests: try again in 1 s"});
    // The first refusal asked for 2 s at time 0, and at 2000 ms exactly one place is free. The
    // next connection uses it and the one after is refused again.
    elapsed_ = std::chrono::milliseconds(2000);
    EXPECT_TRUE(room_.sessions.contains(connect(ipv4(10, 0, 0, 1))));
    EXPECT_FALSE(room_.sessions.contains(connect(ipv4(10, 0, 0, 1))));
    // Another address has its own budget.
    EXPECT_TRUE(room_.sessions.contains(connect(ipv4(10, 0, 0, 2))));
}

TEST_F(Sessions, HostedBudgetSharedByIpv6NetworkAndMappedAddress) {
    room_.hosted = HostedState{};
    for (int i = 0; i < 20; ++i) connect(ipv6({0x2001, 0xdb8, 1, 2, 0, 0, 0, std::uint16_t(i)}));
    // Twenty connections from each of two hosts in the same /64 network use up its forty places
    // together. The next host of that network is refused, while network 1:3 is still open.
    for (int i = 0; i < 20; ++i) connect(ipv6({0x2001, 0xdb8, 1, 2, 9, 9, 9, std::uint16_t(i)}));
    EXPECT_FALSE(room_.sessions.contains(connect(ipv6({0x2001, 0xdb8, 1, 2, 7, 7, 7, 7}))));
    EXPECT_TRUE(room_.sessions.contains(connect(ipv6({0x2001, 0xdb8, 1, 3, 0, 0, 0, 1}))));
    for (int i = 0; i < 40; ++i) connect(ipv4(10, 0, 0, 9));
    EXPECT_FALSE(room_.sessions.contains(connect(ipv6({0, 0, 0, 0, 0, 0xFFFF, 0x0A00, 9}))));
}

TEST_F(Sessions, HostedConnectionsWithoutAnAddressShareOneBudget) {
    room_.hosted = HostedState{};
    for (int i = 0; i < 39; ++i) connect(std::nullopt);
    // A burst past the budget: the 40th address-less connection still gets in, the 41st not,
    // while a connection with an address keeps its own budget.
    EXPECT_TRUE(room_.sessions.contains(connect(std::nullopt)));
    const net::ConnId refused = connect(std::nullopt);
    EXPECT_FALSE(room_.sessions.contains(refused));
    EXPECT_EQ(kicks(client(refused).take()),
              std::vector<std::string>{"too many requests: try again in 2 s"});
    EXPECT_TRUE(room_.sessions.contains(connect(ipv4(10, 0, 0, 1))));
    // Connections without an address are kept under one fixed key.
    EXPECT_EQ(room_.connect_budget.count("unknown"), 1u);
}

TEST_F(Sessions, EveryThousandTwentyFourthConnectionDropsSpentBudgets) {
    room_.hosted = HostedState{};
    for (int i = 0; i < 1023; ++i) {
        connect(
            ipv4(10, 1, static_cast<std::uint8_t>(i / 256), static_cast<std::uint8_t>(i % 256)));
    }
    EXPECT_EQ(room_.connect_budget.size(), 1023u);
    elapsed_ = std::chrono::milliseconds(2000);
    room_.sessions.clear();
    // This is connection 1024, which starts the cleaning. Each older entry had used one place at
    // time 0 and has it back after 2000 ms, so only the new entry remains.
    connect(ipv4(10, 2, 0, 0));
    EXPECT_EQ(room_.connect_budget.size(), 1u);
    // The entry is a point in time: the current 2000 ms plus the 2000 ms that one connection
    // costs.
    EXPECT_EQ(room_.connect_budget.at("10.2.0.0"), 4000u);
}

TEST_F(Sessions, NameLookupsCompareExactBytesInConnectionOrder) {
    const net::ConnId a = connect();
    const net::ConnId b = connect();
    join_as(a, "Ann");
    // The player is written in by hand to get two sessions with the same name.
    room_.sessions.at(b).player = SessionPlayer{};
    room_.sessions.at(b).player->display_name = "Ann";
    room_.sessions.at(b).player->player_id = 99;
    ASSERT_NE(session_by_name(room_, "Ann"), nullptr);
    // The addresses are compared because both players are called Ann; the lower connection number
    // wins.
    EXPECT_EQ(session_by_name(room_, "Ann"), &*room_.sessions.at(a).player);
    EXPECT_EQ(session_by_name(room_, "ann"), nullptr);
    EXPECT_EQ(session_by_name(room_, ""), nullptr);
    EXPECT_TRUE(name_in_use(room_, "Ann"));
    EXPECT_FALSE(name_in_use(room_, "ANN"));
    EXPECT_EQ(list_joined_sessions(room_), (std::vector<net::ConnId>{a, b}));
}

}  // namespace
}  // namespace dravo::server
