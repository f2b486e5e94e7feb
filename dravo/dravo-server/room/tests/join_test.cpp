/*
 * Follows a connection from its Join message to being a player, a spectator or a refused client. A
 * local server tells players apart by name, a hosted one by the account in a ticket, and in both
 * cases a newer session pushes out the older one. When the room is full, fill bots give way to
 * people before anyone is refused. The checks read the client's messages, the session table and
 * the printed lines, so output capture has to start before the join that prints.
 */
#include "dravo/dravo-server/room/join.h"

#include <gtest/gtest.h>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-server/room/send.h"
#include "dravo/dravo-server/room/sessions.h"
#include "dravo/dravo-server/tests/room_fixture.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/player_mode.h"

namespace dravo::server {
namespace {

using testing::ipv4;
using testing::kicks;

class Joining : public testing::RoomTest {
  protected:
    // Needs a connection that has joined as a player: at() throws for a session that is gone, and
    // a spectator has no player to dereference.
    std::string shown(net::ConnId conn) { return *room_.sessions.at(conn).player->display_name; }
    // The bot must be in the world, where it counts towards the limit, and in fill_bots, where the
    // room finds bots to evict. Spectating is a mode set in the world afterwards.
    void add_fill_bot(bool spectating) {
        auto joined = morva::world::join_fill_bot(room_.host.world, room_.bot_serial++);
        ASSERT_TRUE(joined);
        room_.fill_bots.push_back({joined->first, joined->second, 0});
        if (spectating) {
            morva::world::set_player_mode(room_.host.world, joined->second, true);
        }
    }
};

TEST_F(Joining, LocalJoinGetsWelcomeBundleAndVoiceState) {
    const net::ConnId conn = connect();
    ::testing::internal::CaptureStderr();
    join_as(conn, "Ann");
    const std::string err = ::testing::internal::GetCapturedStderr();
    const auto messages = client(conn).take();
    // At least a Welcome, one bundle chunk and the voice state, with the Welcome first and the
    // voice state last.
    ASSERT_GE(messages.size(), 3u);
    const auto& welcome = std::get<net::server_dto::Welcome>(messages.front().kind);
    const SessionPlayer& player = *room_.sessions.at(conn).player;
    EXPECT_EQ(welcome.player, player.player_id);
    EXPECT_EQ(welcome.entity, player.entity);
    EXPECT_NE(player.entity, 0u);
    EXPECT_EQ(welcome.tick_hz, 30u);
    EXPECT_EQ(welcome.bundle_digest, room_.host.bundle_digest);
    EXPECT_EQ(welcome.bundle_len, room_.host.bundle.size());
    std::vector<std::uint8_t> bundle;
    for (const auto& m : messages) {
        if (const auto* chunk = std::get_if<net::server_msg::BundleChunk>(&m.kind)) {
            // The offset must equal the bytes gathered so far, which rules out gaps, overlaps and
            // chunks out of order.
            EXPECT_EQ(chunk->offset, bundle.size());
            EXPECT_LE(chunk->data.size(), bundle_chunk_bytes);
            bundle.insert(bundle.end(), chunk->data.begin(), chunk->data.end());
        }
    }
    EXPECT_EQ(bundle, room_.host.bundle);
    EXPECT_EQ(std::get<net::server_msg::VoiceOn>(messages.back().kind).on, true);
    EXPECT_TRUE(player.voice.on);
    EXPECT_TRUE(player.restricted);  // no ticket says the player is an adult: strict chat
    EXPECT_NE(err.find("player " + std::to_string(player.player_id) +
                       " (Ann) joined as player (connection " + std::to_string(conn) + ")"),
              std::string::npos)
        << err;
    // The feed stores the line without its newline. Comparing with the whole capture also shows
    // that the join printed exactly one line.
    EXPECT_EQ(room_.feed.ring.back(), err.substr(0, err.size() - 1));

    // A client that holds the bundle gets no chunks.
    const net::ConnId second = connect();
    net::ClientMessage::Join join{56, "Bea", room_.host.bundle_digest, std::nullopt};
    send(second, net::ClientMessage{join});
    for (const auto& m : client(second).take()) {
        EXPECT_FALSE(std::holds_alternative<net::server_msg::BundleChunk>(m.kind));
    }
}

TEST_F(Joining, LocalJoinsDisplaceByMaskedNameAndRefuseInOrder) {
    const net::ConnId first = connect();
    join_as(first, "Ann");
    const net::ConnId second = connect();
    join_as(second, "Ann");
    EXPECT_FALSE(room_.sessions.contains(first));
    EXPECT_EQ(kicks(client(first).take()),
              std::vector<std::string>{"replaced by a new connection"});
    EXPECT_EQ(client(first).close_reason(), "replaced by a new connection");
    // The displaced player has left the world as well, so taking over a name does not use up a
    // second place.
    EXPECT_EQ(game::joined_player_count(room_.host), 1u);

    const net::ConnId old = connect();
    join_as(old, "Cy", 55);
    EXPECT_EQ(kicks(client(old).take()), std::vector<std::string>{"version mismatch"});
    EXPECT_FALSE(room_.sessions.contains(old));

    // The fixture's limit is 4.
    for (const char* name : {"B", "C", "D"}) join_as(connect(), name);
    // Ann's second connection with B, C and D makes four, so E would be the fifth. Cy was refused
    // on version and takes no place.
    const net::ConnId late = connect();
    join_as(late, "E");
    EXPECT_EQ(kicks(client(late).take()), std::vector<std::string>{"server full"});
    // A join from a session that already plays changes nothing.
    join_as(second, "Zed");
    EXPECT_EQ(shown(second), "Ann");
}

TEST(Admission, DecisionTable) {
    // A wrong version loses even to a held place. A held place then passes the limit, as with 128
    // players already in. Otherwise the limit is the configured maximum kept between 1 and 128: a
    // maximum of 0 admits the first player and refuses the second, and 500 admits at 127 and
    // refuses at 128.
    struct Case {
        std::uint16_t version;
        std::uint32_t players, max;
        bool held;
        Admission expected;
    } cases[] = {
        {55, 0, 10, true, Admission::VersionMismatch},
        {56, 0, 0, false, Admission::Admit},
        {56, 1, 0, false, Admission::Full},
        {56, 127, 500, false, Admission::Admit},
        {56, 128, 500, false, Admission::Full},
        {56, 128, 500, true, Admission::Admit},
        {56, 4, 4, false, Admission::Full},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(admission_decision(c.version, 56, c.players, c.max, c.held), c.expected)
            << c.players << "/" << c.max;
    }
}

TEST_F(Joining, HostedRefusalsInOrder) {
    make_hosted();
    room_.banned_accounts.insert(66);
    // Rows are ordered by how far a join gets before it is refused. The first has both an old
    // version and no ticket and reports the version; the banned account is reached only with a
    // signed ticket for this server.
    struct Case {
        std::optional<std::string> ticket;
        std::uint16_t version;
        std::string reason;
    } cases[] = {
        {std::nullopt, 55, "version mismatch"},
        {std::nullopt, 56, "a ticket is needed to join"},
        {"bad", 56, "malformed ticket"},
        {"unsigned", 56, "ticket not signed by the platform"},
        {"ok:5:Ann:ann:s2", 56, "ticket is for another server"},
        {"ok:66:Ann:ann", 56, "banned from this game"},
    };
    for (const Case& c : cases) {
        const net::ConnId conn = connect(ipv4(10, 1, 1, 1));
        join_with(conn, c.ticket, c.version);
        EXPECT_EQ(kicks(client(conn).take()), std::vector<std::string>{c.reason}) << c.reason;
        EXPECT_FALSE(room_.sessions.contains(conn));
    }
    // A ticket whose expiry is now is expired.
    expires_ = 1'800'000'000;
    const net::ConnId conn = connect(ipv4(10, 1, 1, 1));
    join_with(conn, "ok:5:Ann:ann");
    EXPECT_EQ(kicks(client(conn).take()), std::vector<std::string>{"ticket expired"});
}

TEST_F(Joining, HostedNamesAndDisplacementByAccount) {
    make_hosted();
    ::testing::internal::CaptureStdout();
    std::vector<net::ConnId> conns;
    // A taken name gets the handle in brackets. The third ticket's plain name equals the one just
    // built for the second player, so it is extended in turn to "Ann (anna) (x)".
    for (const char* ticket : {"ok:1:Ann:ann", "ok:2:Ann:anna", "ok:3:Ann (anna):x"}) {
        conns.push_back(connect(ipv4(10, 1, 1, 1)));
        join_with(conns.back(), ticket);
    }
    EXPECT_EQ(shown(conns[0]), "Ann");
    EXPECT_EQ(shown(conns[1]), "Ann (anna)");
    EXPECT_EQ(shown(conns[2]), "Ann (anna) (x)");
    // The same account joining again displaces its older session.
    const net::ConnId again = connect(ipv4(10, 1, 1, 1));
    join_with(again, "ok:2:Ann:anna");
    const std::string host = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(kicks(client(conns[1]).take()),
              std::vector<std::string>{"replaced by a new connection"});
    // The old session gives up its name before the new one is named; otherwise "Ann (anna)" would
    // still be taken.
    EXPECT_EQ(shown(again), "Ann (anna)");
    EXPECT_EQ(room_.sessions.at(again).player->account(), 2);
    // Every admission and removal on a hosted server prints the players line.
    EXPECT_NE(
        host.find(R"(host: {"players":{"accounts":[1,3],"active":[],"count":2,"spectating":0}})"),
        std::string::npos)
        << host;
    // The line with accounts 1 and 3 comes from the removal, this one from the admission that
    // follows, with account 2 now at the end.
    EXPECT_NE(
        host.find(R"(host: {"players":{"accounts":[1,3,2],"active":[],"count":3,"spectating":0}})"),
        std::string::npos)
        << host;
}

TEST_F(Joining, NumberedNameWhenNameAndHandleAreTaken) {
    make_hosted();
    // Five players join below, more than the fixture's limit of four.
    room_.host.package.manifest.max_players = 10;
    // The third player finds both "Ann" and "Ann (b)" taken and becomes "2 Ann (b)". The fourth
    // asks for exactly that name and gets its handle appended. The fifth finds number 2 taken as
    // well and becomes "3 Ann (b)".
    for (const char* ticket :
         {"ok:1:Ann:a", "ok:2:Ann (b):z", "ok:3:Ann:b", "ok:4:2 Ann (b):y", "ok:5:Ann:b"}) {
        join_with(connect(ipv4(10, 1, 1, 1)), ticket);
    }
    std::vector<std::string> names;
    // The expected list depends on sessions being walked in the order the players joined.
    for (const auto& [conn, session] : room_.sessions)
        names.push_back(*session.player->display_name);
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Ann (b)", "2 Ann (b)", "2 Ann (b) (y)",
                                               "3 Ann (b)"}));
}

TEST_F(Joining, FullRoomEvictsSpectatingBotFirstThenPlayingBot) {
    // The playing bot is added first, so simply evicting the oldest bot would fail the check after
    // C joins.
    add_fill_bot(false);
    add_fill_bot(true);
    join_as(connect(), "A");
    join_as(connect(), "B");
    ASSERT_EQ(game::joined_player_count(room_.host), 4u);
    ::testing::internal::CaptureStderr();
    join_as(connect(), "C");
    ASSERT_EQ(room_.fill_bots.size(), 1u);
    EXPECT_FALSE(morva::world::is_spectator(room_.host.world, room_.fill_bots[0].entity));
    join_as(connect(), "D");
    EXPECT_TRUE(room_.fill_bots.empty());
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The number counts the people present before the newcomer: A and B when C arrives, then three
    // when D does.
    EXPECT_NE(err.find("bot left (real 2)"), std::string::npos) << err;
    EXPECT_NE(err.find("bot left (real 3)"), std::string::npos) << err;
    EXPECT_EQ(game::joined_player_count(room_.host), 4u);
}

TEST_F(Joining, BotsGiveWayAtTheEffectiveLimit) {
    room_.host.package.manifest.max_players = 500;
    // The manifest allows 500, but 128 bots already fill the room at its upper cap, so Ann's join
    // costs one bot and leaves 127.
    for (int i = 0; i < 128; ++i) add_fill_bot(false);
    const net::ConnId conn = connect();
    join_as(conn, "Ann");
    EXPECT_TRUE(room_.sessions.at(conn).player);
    EXPECT_EQ(room_.fill_bots.size(), 127u);
}

TEST_F(Joining, SpectatorsOnlyFromThisMachineOnALocalServer) {
    build_spectator_names(room_, {"Watcher"});
    const net::ConnId first = connect();
    join_as(first, "Watcher");
    // A spectator session carries the name and no player, and its Welcome gives player id 0.
    ASSERT_EQ(room_.sessions.at(first).spectator, "Watcher");
    EXPECT_FALSE(room_.sessions.at(first).player);
    const auto welcome = client(first).take();
    EXPECT_EQ(std::get<net::server_dto::Welcome>(welcome.front().kind).player, 0u);
    // A second watcher of that name replaces the first.
    const net::ConnId second = connect();
    join_as(second, "Watcher");
    EXPECT_EQ(kicks(client(first).take()),
              std::vector<std::string>{"replaced by a new connection"});
    // From elsewhere, or from a page of another origin, the name joins as a player.
    const net::ConnId remote = connect(ipv4(10, 0, 0, 5));
    join_as(remote, "Watcher");
    EXPECT_TRUE(room_.sessions.at(remote).player);
    // The second argument marks a page of another origin; with it, even a loopback address does
    // not make a spectator.
    const net::ConnId page = connect(ipv4(127, 0, 0, 1), true);
    join_as(page, "Watcher");
    EXPECT_TRUE(room_.sessions.at(page).player);
    // A spectator's join changes nothing; its leaving is a line.
    join_as(second, "Other");
    EXPECT_EQ(room_.sessions.at(second).spectator, "Watcher");
    ::testing::internal::CaptureStderr();
    kick_session(room_, second, "bye");
    // This connection never joined, so kicking it must print nothing; the exact comparison below
    // would catch an extra line.
    const net::ConnId never = connect();
    kick_session(room_, never, "bye");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "spectator Watcher left (connection " + std::to_string(second) + ")\n");
}

}  // namespace
}  // namespace dravo::server
