// Voice among three joined players of one room: a frame reaches everyone who can hear its
// speaker, a listener who muted the speaker by chat command gets none while the speaker still
// hears that listener, and blocking works both ways.
#include <gtest/gtest.h>

#include <set>

#include "dravo/dravo-server/tests/room_fixture.h"

namespace dravo::server {
namespace {

using net::ClientMessage;
using morva::schema::Value;

class VoiceRoom : public testing::RoomTest {
  protected:
    // The speakers of the voice frames queued for the connection since the last call.
    std::multiset<std::uint32_t> heard(net::ConnId conn) {
        std::multiset<std::uint32_t> out;
        for (const auto& m : client(conn).take()) {
            if (const auto* v = std::get_if<net::server_dto::Voice>(&m.kind)) out.insert(v->speaker);
        }
        return out;
    }
    void speak(net::ConnId conn) {
        send(conn, ClientMessage{ClientMessage::Voice{1, std::vector<std::uint8_t>(164, 0)}});
    }
    void say(net::ConnId conn, const char* text) {
        send(conn, ClientMessage{ClientMessage::Remote{"ChatSay", {Value::string(text)}}});
    }
    std::uint32_t id(net::ConnId conn) { return room_.sessions.at(conn).player->player_id; }
};

TEST_F(VoiceRoom, MutesAreOneWayBlocksBothWays) {
    const net::ConnId ann = connect(), bob = connect(), cid = connect();
    join_as(ann, "Ann");
    join_as(bob, "Bob");
    join_as(cid, "Cid");
    for (net::ConnId c : {ann, bob, cid}) client(c).take();
    speak(ann);
    EXPECT_EQ(heard(bob), (std::multiset<std::uint32_t>{id(ann)}));
    EXPECT_EQ(heard(cid), (std::multiset<std::uint32_t>{id(ann)}));
    EXPECT_TRUE(heard(ann).empty());

    say(cid, "/mute ann");
    client(cid).take();
    elapsed_ = std::chrono::milliseconds(1000);
    speak(ann);
    speak(cid);
    EXPECT_EQ(heard(bob), (std::multiset<std::uint32_t>{id(ann), id(cid)}));
    EXPECT_EQ(heard(cid), std::multiset<std::uint32_t>{});
    EXPECT_EQ(heard(ann), (std::multiset<std::uint32_t>{id(cid)}));

    // Bob blocks Ann's account: neither hears the other.
    room_.sessions.at(ann).player->profile.account = 7;
    room_.sessions.at(bob).player->profile.account = 8;
    room_.sessions.at(bob).player->voice_blocked = {7};
    elapsed_ = std::chrono::milliseconds(2000);
    speak(ann);
    speak(bob);
    EXPECT_EQ(heard(bob), std::multiset<std::uint32_t>{});
    EXPECT_EQ(heard(ann), std::multiset<std::uint32_t>{});
    EXPECT_EQ(heard(cid), (std::multiset<std::uint32_t>{id(bob)}));
}

}  // namespace
}  // namespace dravo::server
