/*
 * Follows a server message from encoding through byte counting to the client's queue, and checks
 * what happens when one of these steps refuses. A message that cannot be encoded kicks its
 * receiver. When the queue is full, the last argument of send_to_session decides: with false the
 * message is dropped and counted, with true the connection is marked for closing. The last test
 * covers the voice commands and the VoiceOn message that reports their state.
 */
#include "dravo/dravo-server/room/send.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-server/tests/room_fixture.h"

namespace dravo::server {
namespace {

using testing::kicks;

class Sending : public testing::RoomTest {};

// A remote that encodes to exactly `over` bytes past its kind's limit: a long text, then a short
// one whose every character adds one byte.
net::ServerMessage oversized_remote(std::size_t over) {
    using morva::schema::Value;
    const std::size_t limit = net::server_kind_limit(3);
    // The 100 bytes left free must hold everything else in the message, because the encoding with
    // an empty second text has to succeed for its size to be read.
    const std::string long_text(limit - 100, 'x');
    const auto remote = [&](std::size_t n) {
        return net::ServerMessage{net::ServerMessage::Remote{
            "R", {Value::string(long_text), Value::string(std::string(n, 'y'))}}};
    };
    const std::size_t base = net::encode_server_message(remote(0))->size();
    // If the message with an empty second text takes limit - 80 bytes, then over = 1 asks for 81
    // characters and the result is limit + 1 bytes.
    return remote(limit + over - base);
}

// One refused message has to show up everywhere with the same text: on standard error, in the
// feed, in the kick and in the close reason. The session and the player in the game both go away.
TEST_F(Sending, EncodeFailureIsLoggedAndKicksWithItsText) {
    const net::ConnId ann = connect();
    join_as(ann, "Ann");
    // Drops what joining queued, so that later reads see only the effect of the send.
    client(ann).take();
    const std::size_t limit = net::server_kind_limit(3);
    ::testing::internal::CaptureStderr();
    // One byte past the limit is the smallest size that must be refused.
    send_to_session(room_, ann, oversized_remote(1), true);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string text = "frame too large for Ann: Remote " + std::to_string(limit + 1) +
                             " > " + std::to_string(limit);
    // Only the first line is compared, so further output on standard error does not matter.
    EXPECT_EQ(err.substr(0, err.find('\n')), "error: " + text);
    EXPECT_NE(std::find(room_.feed.ring.begin(), room_.feed.ring.end(), "error: " + text),
              room_.feed.ring.end());
    EXPECT_EQ(kicks(client(ann).take()), std::vector<std::string>{text});
    EXPECT_EQ(client(ann).close_reason(), text);
    EXPECT_FALSE(room_.sessions.contains(ann));
    EXPECT_EQ(game::joined_player_count(room_.host), 0u);

    // Not joined: the connection is named by its number; too deep a value is the other refusal.
    const net::ConnId seven = connect();
    morva::schema::Value deep = morva::schema::Value::list({});
    // Forty wraps around one empty list make 41 levels, well past the 32 allowed.
    for (int i = 0; i < 40; ++i) deep = morva::schema::Value::list({deep});
    ::testing::internal::CaptureStderr();
    send_to_session(room_, seven, net::ServerMessage{net::ServerMessage::Remote{"R", {deep}}},
                    true);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(kicks(client(seven).take()),
              std::vector<std::string>{"value nested too deep for connection " +
                                       std::to_string(seven) + ": more than 32 lists"});
    // After a kick nothing more is sent or counted.
    send_to_session(room_, seven, net::ServerMessage{net::ServerMessage::VoiceOn{true}}, true);
    EXPECT_TRUE(client(seven).take().empty());
    // The session is gone, so a late send must not leave a byte count behind for a connection that
    // no longer exists.
    EXPECT_FALSE(room_.bytes_sent.contains(seven));
}

// Both ways of sending must agree: each attempt adds its full size to bytes_sent, even when the
// message finds no room in the queue.
TEST_F(Sending, BytesCountedAlsoWhenTheQueueIsFull) {
    const net::ServerMessage on{net::ServerMessage::VoiceOn{true}};
    const std::vector<std::uint8_t> whole = *net::encode_server_message(on);
    const std::size_t size = whole.size();
    // The message in two pieces: a head that other sessions could share, and a tail.
    const auto head =
        std::make_shared<const std::vector<std::uint8_t>>(whole.begin(), whole.end() - 1);
    // The cut is before the last byte, so head and tail together have the same bytes and the same
    // size as the whole message.
    const std::vector<std::uint8_t> tail(whole.end() - 1, whole.end());
    struct Way {
        const char* name;
        std::function<void(net::ConnId)> send;
    };
    const Way ways[] = {
        {"encoded whole", [&](net::ConnId conn) { send_to_session(room_, conn, on, false); }},
        {"shared head", [&](net::ConnId conn) { send_shared_to_session(room_, conn, head, tail); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The drop counter belongs to the room, not to a connection, so it is set back before each
        // way is tried.
        room_.tick_times.unreliable_dropped = 0;
        // A new connection gives each way an empty queue and a byte count that starts from
        // nothing.
        const net::ConnId conn = connect();
        for (std::size_t i = 0; i < net::outbound_capacity + 3; ++i) way.send(conn);
        EXPECT_EQ(room_.bytes_sent.at(conn), size * (net::outbound_capacity + 3));
        // The three the queue had no room for are counted for the metrics line.
        EXPECT_EQ(room_.tick_times.unreliable_dropped, 3u);
        // Decoding each queued message to VoiceOn shows that the two pieces arrive as one complete
        // message.
        const auto queued = client(conn).take();
        EXPECT_EQ(queued.size(), net::outbound_capacity);
        for (const auto& message : queued) {
            EXPECT_TRUE(std::holds_alternative<net::server_msg::VoiceOn>(message.kind));
        }
    }
}

TEST_F(Sending, KickReasonReachesAClientWhoseQueueIsFull) {
    const net::ConnId conn = connect();
    const net::ServerMessage on{net::ServerMessage::VoiceOn{true}};
    // One message more than the queue holds, sent with true, sets the overflow close that the kick
    // has to replace.
    for (std::size_t i = 0; i < net::outbound_capacity + 1; ++i)
        send_to_session(room_, conn, on, true);
    kick_session(room_, conn, "kicked by a moderator");
    const auto messages = client(conn).take();
    // The total stays at capacity although the kick was added last, so one waiting message gave
    // way to it and the queue did not grow.
    ASSERT_EQ(messages.size(), net::outbound_capacity);
    EXPECT_EQ(kicks(messages), std::vector<std::string>{"kicked by a moderator"});
    EXPECT_TRUE(std::holds_alternative<net::server_msg::Kick>(messages.back().kind));
    // The room's reason replaces the overflow close.
    EXPECT_EQ(client(conn).close_reason(), "kicked by a moderator");
}

// The three names differ only in case, which shows whom a command picks when several players
// match. The steps share their state, so each reply depends on the commands before it.
TEST_F(Sending, VoiceOnAndVoiceCommands) {
    const net::ConnId ann = connect();
    join_as(ann, "Ann");
    const net::ConnId upper = connect();
    join_as(upper, "ANN");
    const net::ConnId lower = connect();
    join_as(lower, "ann");
    using Command = morva::moderation::VoiceCommand;
    EXPECT_EQ(apply_voice_command(room_, ann, {Command::Kind::Friends, {}}),
              "you hear and are heard by friends only");
    // Turning voice on keeps the mode chosen just before, so the reply speaks of friends and not
    // of everyone.
    EXPECT_EQ(apply_voice_command(room_, ann, {Command::Kind::On, {}}),
              "voice is on for friends: hold V to talk (/voice everyone to widen it)");
    // "aNN" equals none of the names exactly. Without regard to case the first connection wins, so
    // Ann is muted and not ANN, nor the sender itself.
    EXPECT_EQ(apply_voice_command(room_, lower, {Command::Kind::Mute, "aNN"}), "muted aNN");
    // The mute list stores player ids, not names or connection numbers.
    EXPECT_EQ(room_.sessions.at(lower).player->voice.muted,
              std::vector<std::uint32_t>{room_.sessions.at(ann).player->player_id});
    EXPECT_EQ(apply_voice_command(room_, ann, {Command::Kind::Mute, "nobody"}),
              "no player called nobody");
    // A guest is refused and nothing changes; its VoiceOn says off.
    SessionPlayer& guest = *room_.sessions.at(upper).player;
    guest.voice_barred = true;
    client(upper).take();
    EXPECT_EQ(apply_voice_command(room_, upper, {Command::Kind::Off, {}}),
              "voice is off for guests: sign up to talk");
    // The refused command left the player's own setting on. The VoiceOn below still says false,
    // because the value sent also takes the bar into account.
    EXPECT_TRUE(guest.voice.on);
    send_voice_on(room_, upper);
    EXPECT_EQ(std::get<net::server_msg::VoiceOn>(client(upper).take().at(0).kind).on, false);
    // A game whose manifest leaves voice off: off for everyone, commands answered so.
    room_.host.package.manifest.voice = false;
    client(ann).take();
    send_voice_on(room_, ann);
    EXPECT_EQ(std::get<net::server_msg::VoiceOn>(client(ann).take().at(0).kind).on, false);
    EXPECT_EQ(apply_voice_command(room_, ann, {Command::Kind::On, {}}),
              "voice is off on this server");
}

}  // namespace
}  // namespace dravo::server
