// Signed join tickets through the hosted link the server start-up builds: the key text, and
// each refusal of a real signed ticket in the room's order, then the admission it carries.
#include <gtest/gtest.h>

#include "dravo/dravo-server/room/join.h"
#include "dravo/dravo-server/tests/room_fixture.h"
#include "morva/morva-moderation/tests/ticket_writer.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace dravo::server {
namespace {

using morva::moderation::TicketClaims;
using morva::moderation::testing::claims_payload;
using morva::moderation::testing::sample_claims;
using morva::moderation::testing::TicketIssuer;
using testing::ipv4;
using testing::kicks;

// The room gets the issuer's public key through the server options, so tickets from issuer_ pass
// the signature check and those from another issuer do not.
class SignedTickets : public testing::RoomTest {
  protected:
    void use_key(const std::string& key) {
        ServerOptions options;
        options.hosted = HostOptions{};
        options.hosted->server_id = "srv-1";
        options.hosted->ticket_key = key;
        auto hosted = load_hosted_link(options);
        ASSERT_TRUE(hosted) << hosted.error().to_string();
        // The first dereference opens the result checked above, the second opens the hosted state
        // inside it.
        room_.hosted = std::move(**hosted);
    }
    void join_bytes(net::ConnId conn, std::vector<std::uint8_t> ticket) {
        net::ClientMessage::Join join;
        join.version = 56;
        // This name differs from the one in the ticket, so the test can tell which of the two the
        // room uses.
        join.name = "claimed";
        join.ticket = std::move(ticket);
        send(conn, net::ClientMessage{join});
    }
    TicketIssuer issuer_;
};

TEST_F(SignedTickets, KeyTexts) {
    // The second text is one digit short. The third has all 64 digits and is refused too, so the
    // right length alone is not enough.
    for (const std::string& bad : {std::string(""), issuer_.key_hex().substr(1),
                                  "02" + std::string(62, '0')}) {
        ServerOptions options;
        options.hosted = HostOptions{};
        options.hosted->ticket_key = bad;
        auto hosted = load_hosted_link(options);
        ASSERT_FALSE(hosted) << bad;
        EXPECT_EQ(hosted.error().to_string(), "--ticket-key is not an ed25519 public key in hex");
    }
    // A blank before the key and a newline after it are accepted.
    use_key(" " + issuer_.key_hex() + "\n");
    EXPECT_TRUE(room_.hosted->decode_ticket);
}

// Each ticket is refused for one reason, and the rows follow the order of the checks: layout,
// signature, server, expiry, ban. The same room then admits a good ticket.
TEST_F(SignedTickets, RefusalsInOrderThenAdmission) {
    use_key(issuer_.key_hex());
    room_.banned_accounts.insert(66);
    const std::int64_t now = 1'800'000'000;
    wall_ = std::chrono::system_clock::time_point(std::chrono::seconds(now));
    TicketClaims other_server = sample_claims();
    other_server.server_id = "srv-2";
    other_server.expires = 5;  // also expired: the server check comes first
    TicketClaims expired = sample_claims();
    // A ticket that expires exactly now already counts as expired.
    expired.expires = now;
    TicketClaims banned = sample_claims();
    banned.account_id = 66;
    auto appended = issuer_.ticket(sample_claims());
    // One extra byte at the end is reported as a malformed ticket, not as a bad signature, so the
    // layout is checked first.
    appended.push_back(0);
    // Has its own key pair, so its tickets are well formed but do not fit the key the room was
    // given.
    TicketIssuer stranger;
    struct Case {
        std::vector<std::uint8_t> ticket;
        std::string reason;
    };
    const Case cases[] = {
        {appended, "malformed ticket"},
        {stranger.ticket(sample_claims()), "ticket not signed by the platform"},
        {issuer_.ticket(other_server), "ticket is for another server"},
        {issuer_.ticket(expired), "ticket expired"},
        {issuer_.ticket(banned), "banned from this game"},
    };
    for (const Case& c : cases) {
        const net::ConnId conn = connect(ipv4(10, 1, 1, 1));
        join_bytes(conn, c.ticket);
        // The client's queue outlives its session, so the reason can be read although the session
        // is already gone.
        EXPECT_EQ(kicks(client(conn).take()), std::vector<std::string>{c.reason}) << c.reason;
        EXPECT_FALSE(room_.sessions.contains(conn));
    }

    // An old 11-field ticket is admitted with the default look, as a mod.
    const net::ConnId conn = connect(ipv4(10, 1, 1, 1));
    join_bytes(conn, issuer_.ticket(claims_payload(sample_claims(), 11, "mod")));
    ASSERT_TRUE(room_.sessions.at(conn).player);
    const SessionPlayer& player = *room_.sessions.at(conn).player;
    EXPECT_EQ(player.account(), 42);
    // The name comes from the ticket; the "claimed" sent in the join message is ignored.
    EXPECT_EQ(*player.display_name, "Ann");
    EXPECT_EQ(player.role, Role::Mod);
    // Account ids are signed, so a negative one must come through unchanged.
    EXPECT_EQ(player.blocked, (std::set<std::int64_t>{-3, 7}));
    // The default look of the old layout, no texts, avatar byte 0.
    ASSERT_TRUE(player.profile.outfit);
    EXPECT_EQ(*player.profile.outfit, morva::avatar::default_avatar_look());
    EXPECT_EQ(player.profile.avatar_byte, 0);

    // The same account again: the older session is replaced.
    const net::ConnId again = connect(ipv4(10, 1, 1, 2));
    // The match is by account, since the address is a different one. The reference player points
    // into the session replaced here and must not be read after this line.
    join_bytes(again, issuer_.ticket(sample_claims()));
    EXPECT_EQ(kicks(client(conn).take()), std::vector<std::string>{"replaced by a new connection"});
    ASSERT_TRUE(room_.sessions.at(again).player);
    const SessionPlayer& newer = *room_.sessions.at(again).player;
    ASSERT_TRUE(newer.profile.outfit);
    // The full layout carries its own look, unlike the 11-field ticket above.
    EXPECT_EQ(newer.profile.outfit->hat, "cap");
    EXPECT_EQ(newer.profile.outfit->back, "wings");
    EXPECT_EQ(newer.profile.outfit->feet, "boots");
    EXPECT_EQ(newer.profile.avatar_byte, 1);
    const auto* record =
        morva::world::player_record(room_.host.world, room_.sessions.at(again).player->player_id);
    ASSERT_NE(record, nullptr);
    // These two ticket values are checked in the world's player record, so admission has to pass
    // them on beyond the session.
    EXPECT_EQ(record->user_id, 77u);
    EXPECT_EQ(record->extra_value, -5);
}

}  // namespace
}  // namespace dravo::server
