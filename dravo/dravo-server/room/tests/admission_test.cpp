// Admission's steps: the bundle in chunks with their offsets and sizes, the digest that skips
// them, the ticket's outfit, numbers and friends on the player record, the save, the hosted
// steps (passes, trader) on and off, the join line with its role word, a session that is gone,
// and the live script errors an editor gets.
#include <gtest/gtest.h>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-server/room/join.h"
#include "dravo/dravo-server/tests/services_fixture.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace dravo::server {
namespace {

using testing::ServicesRoom;

// Keeps the chunks in the order they were sent, so comparing the result checks order, offsets and
// sizes together; the bytes themselves are not compared.
std::vector<std::pair<std::uint32_t, std::size_t>> chunks_of(
    const std::vector<net::ServerMessageDto>& messages) {
    std::vector<std::pair<std::uint32_t, std::size_t>> chunks;
    for (const auto& m : messages) {
        if (const auto* chunk = std::get_if<net::server_msg::BundleChunk>(&m.kind)) {
            chunks.emplace_back(chunk->offset, chunk->data.size());
        }
    }
    return chunks;
}

// Shows that admission got as far as the welcome, so an empty chunk list can't be mistaken for a
// join that failed early.
bool has_welcome(const std::vector<net::ServerMessageDto>& messages) {
    for (const auto& m : messages) {
        if (std::holds_alternative<net::server_dto::Welcome>(m.kind)) return true;
    }
    return false;
}

/// Tickets "{account}" or "{account}:mod" (the test tickets of the studio fixture); the
/// account's friends are 1 and 2, its numbers 5 and 6, and account 7's ticket carries an outfit.
void accept_tickets(Room& room) {
    // Assigning a fresh state makes the room hosted and drops whatever hosted state it had, so
    // this must run before the test's first join.
    room.hosted = HostedState{};
    testing::accept_test_tickets(*room.hosted);
    // Wraps the fixture's decoder: the capture copies the old one before the assignment replaces
    // it, so the wrapper calls that copy and not itself.
    room.hosted->decode_ticket =
        [plain = room.hosted->decode_ticket](
            std::span<const std::uint8_t> bytes) -> std::expected<TicketClaims, TicketError> {
        std::string text(bytes.begin(), bytes.end());
        const bool mod = text.ends_with(":mod");
        // The fixture's decoder sees the text without the suffix: "7:mod" becomes "7", and the
        // role is put on the decoded ticket afterwards.
        if (mod) text.resize(text.size() - 4);
        auto ticket =
            plain(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        // A refusal by the inner decoder passes through unchanged, so tests of bad tickets still
        // see its error.
        if (!ticket) return ticket;
        ticket->shown_name = "p" + text;
        if (mod) ticket->role = 1;
        ticket->friends = {1, 2};
        ticket->user_id = 5;
        ticket->extra_value = 6;
        // Only this account has an outfit. Its values differ enough to show where each one ends
        // up: look_text2 stays unset between two filled texts, and the sixth byte, 3, is the one
        // read back as the body.
        if (ticket->account_id == 7) {
            ticket->look.look_text1 = "cap";
            ticket->look.look_text3 = "wings";
            ticket->look.bytes = {2, 1, 3, 2, 1, 3, 4, 5, 6};  // build … hair colour
            ticket->avatar_byte = 1;
        }
        return ticket;
    };
}

// The claimed name differs from the "p..." name the decoder gives, so a test can tell which of the
// two the room took.
net::ClientMessage::Join ticket_join(const std::string& ticket) {
    net::ClientMessage::Join message;
    message.version = protocol_version;
    message.name = "claimed name";
    message.ticket = std::vector<std::uint8_t>(ticket.begin(), ticket.end());
    return message;
}

TEST(Admission, TheBundleGoesInChunksUnlessTheClientHoldsIt) {
    ServicesRoom s(false);
    struct Case {
        std::size_t size;
        std::vector<std::pair<std::uint32_t, std::size_t>> chunks;
    };
    // The sizes sit on the edges of the 262144-byte chunk: nothing, one byte, exactly one chunk,
    // one byte more, and a longer run. For 600000 the last chunk starts at 524288 and carries the
    // remaining 75712 bytes.
    const Case cases[] = {
        {0, {}},
        {1, {{0, 1}}},
        {262144, {{0, 262144}}},
        {262145, {{0, 262144}, {262144, 1}}},
        {600000, {{0, 262144}, {262144, 262144}, {524288, 75712}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        s.room.host.bundle.assign(c.size, 0x5A);
        // Each case joins on a new connection under its own name ("n0", "n1" and so on), as the
        // earlier players are still in the room.
        const net::ConnId conn = s.connect();
        admit_player(s.room, conn, JoinProfile{.name = "n" + std::to_string(c.size)}, std::nullopt);
        const auto messages = s.sent(conn);
        EXPECT_TRUE(has_welcome(messages));
        EXPECT_EQ(chunks_of(messages), c.chunks);
    }
    // The room's digest skips every chunk; any other digest gets them all.
    s.room.host.bundle.assign(300000, 1);
    // Passes the room's own digest field back as the client's, so the skip rests on the two being
    // equal.
    const net::ConnId holder = s.connect();
    admit_player(s.room, holder, JoinProfile{.name = "holder"}, s.room.host.bundle_digest);
    const auto held = s.sent(holder);
    EXPECT_TRUE(has_welcome(held));
    EXPECT_TRUE(chunks_of(held).empty());
    // One flipped bit is enough to count as a different bundle; 300000 bytes then go out as two
    // chunks, 262144 and 37856.
    net::Digest other = s.room.host.bundle_digest;
    other[0] ^= 1;
    const net::ConnId stale = s.connect();
    admit_player(s.room, stale, JoinProfile{.name = "stale"}, other);
    EXPECT_EQ(chunks_of(s.sent(stale)).size(), 2u);
}

TEST(Admission, AHostedJoinTakesItsIdentityFromTheTicketOnly) {
    ServicesRoom s;
    accept_tickets(s.room);
    // Set before the join, since admission itself asks for the account's passes.
    s.platform.services().set_passes(7, {"vip"});
    const net::ConnId conn = s.connect();
    ::testing::internal::CaptureStderr();
    join(s.room, conn, ticket_join("7:mod"));
    const std::string err = ::testing::internal::GetCapturedStderr();
    // `at` throws if the join was refused and the session kicked, which fails the test here rather
    // than at a later check.
    const SessionPlayer& player = *s.room.sessions.at(conn).player;
    EXPECT_EQ(player.account(), 7);
    // The join message said "claimed name", so "p7" proves that the name came from the ticket.
    EXPECT_EQ(*player.display_name, "p7");
    EXPECT_NE(err.find(fmt::format("player {} (p7) joined as mod (connection {})", player.player_id,
                                   conn)),
              std::string::npos)
        << err;
    // The record: both numbers and the friends of an account holder.
    const auto* record = morva::world::player_record(s.room.host.world, player.player_id);
    // Asserted rather than expected, because the lines below read through the pointer.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->user_id, 5u);
    EXPECT_EQ(record->extra_value, 6);
    EXPECT_EQ(record->friends, (std::vector<std::uint64_t>{1, 2}));
    // The outfit, with the ticket's byte as the badge.
    const auto avatar = morva::world::component_by_name(s.room.host.world.registry, "Avatar");
    ASSERT_TRUE(avatar);
    const auto values = morva::world::get_component(s.room.host.world, player.entity, *avatar);
    ASSERT_TRUE(values);
    EXPECT_EQ(*values->at(0).as_int(), 3);  // body: the sixth look byte
    EXPECT_EQ(*values->at(2).as_str(), "cap");
    // look_text2 was never set by the ticket and arrives as an empty string, between its two
    // filled neighbours.
    EXPECT_EQ(*values->at(3).as_str(), "");
    EXPECT_EQ(*values->at(4).as_str(), "wings");
    EXPECT_EQ(*values->at(5).as_int(), 1);
    // The hosted steps: the account's passes come to the commerce block, the trader is known.
    ASSERT_EQ(s.fakes->traders.size(), 1u);
    // The trader gets the player's entity, the account and the friends, all taken from the ticket.
    EXPECT_EQ(s.fakes->traders[0], std::make_tuple(player.entity, std::optional<std::int64_t>(7),
                                                   std::vector<std::int64_t>{1, 2}));
    // The passes come back from a request, so the test waits for the answer to reach the commerce
    // block and then runs one more pass of the room, after which the owned list is checked.
    ASSERT_TRUE(s.settle([&] { return !s.room.services.commerce->passes.empty(); }));
    s.pass();
    ASSERT_EQ(s.fakes->owned.size(), 1u);
    EXPECT_EQ(s.fakes->owned[0].first, player.entity);
    // Exactly one request: a join must not ask for the same account's passes twice.
    EXPECT_EQ(s.requests_to("GET", "/api/hosted/g/players/7/passes"), 1u);
}

TEST(Admission, ALocalJoinHasNoHostedStepsNoFriendsNoSecondNumberAndNoOutfit) {
    ServicesRoom s(false);
    const net::ConnId conn = s.connect();
    // The profile carries a second number and a friend on purpose: the record must show them
    // dropped, while the first number, 5, is kept.
    JoinProfile profile{.user_id = 5, .extra_value = 6, .name = "Ann", .friends = {1}};
    admit_player(s.room, conn, profile, std::nullopt);
    const SessionPlayer& player = *s.room.sessions.at(conn).player;
    const auto* record = morva::world::player_record(s.room.host.world, player.player_id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->user_id, 5u);
    EXPECT_EQ(record->extra_value, std::nullopt);
    EXPECT_TRUE(record->friends.empty());
    EXPECT_TRUE(s.fakes->traders.empty());
    // The component is looked up in the registry first, so the check is that this player lacks an
    // Avatar, not that the kind is unknown.
    const auto avatar = morva::world::component_by_name(s.room.host.world.registry, "Avatar");
    EXPECT_FALSE(morva::world::has_component(s.room.host.world, player.entity, *avatar));
    s.idle();
    EXPECT_TRUE(s.platform.requests().empty());
}

TEST(Admission, AJoinWhoseConnectionIsGoneAddsNothing) {
    ServicesRoom s;
    const auto before = game::joined_player_count(s.room.host);
    // No connection was opened under 9999. The profile still names account 7, so an admission that
    // carried on would show up as a player, a trader or a request for passes.
    admit_player(s.room, 9999, JoinProfile{.account = 7, .name = "Gone"}, std::nullopt);
    EXPECT_EQ(game::joined_player_count(s.room.host), before);
    EXPECT_TRUE(s.fakes->traders.empty());
    s.idle();
    EXPECT_EQ(s.requests_to("GET", "/api/hosted/g/players/7/passes"), 0u);
}

TEST(Admission, TheSaveIsLoadedAtOnceWithoutASaveStore) {
    ServicesRoom s(false);
    std::vector<morva::world::PlayerKey> loaded;
    // Stands in for the real loader and records each key. Comparing the whole list with one player
    // number checks both that the load is for the new player and that it happens once, by the time
    // admit_player returns.
    s.room.host.hooks.save.load_as_new_player = [&](morva::world::World&,
                                                    morva::world::PlayerKey key) {
        loaded.push_back(key);
        return true;
    };
    const net::ConnId conn = s.connect();
    admit_player(s.room, conn, JoinProfile{.name = "Ann"}, std::nullopt);
    EXPECT_EQ(loaded,
              std::vector<morva::world::PlayerKey>{s.room.sessions.at(conn).player->player_id});
}

TEST(Admission, AnEditorGetsTheLiveScriptErrors) {
    ServicesRoom s(false);
    // "server/main.luau" stands before "server/b.luau", so the expected answer also shows that the
    // lines keep their stored order and are not sorted by path.
    s.room.live_script_errors = {{"server/main.luau", "script error in server/main.luau:3: x"},
                                 {"server/b.luau", "script error in server/b.luau:1: y"}};
    const net::ConnId conn = s.connect();
    // Called directly on a connection that never joined, so the answer is the only message sent to
    // it and can be read at index 0.
    send_script_errors(s.room, conn);
    const auto messages = s.sent(conn);
    ASSERT_EQ(messages.size(), 1u);
    const auto& studio = std::get<net::server_msg::Studio>(messages[0].kind);
    // Only the error texts are sent; the script path each one is stored with is not a separate
    // part of the answer.
    EXPECT_EQ(std::get<net::studio_answer::ScriptErrors>(studio.answer).lines,
              (std::vector<std::string>{"script error in server/main.luau:3: x",
                                        "script error in server/b.luau:1: y"}));
}

}  // namespace
}  // namespace dravo::server
