// Chat lines of a game that pins the chat block and delivers through @std/chat, routed by the
// room tick: each viewer's copy (blocked accounts and muted players withheld), "/me" actions
// relayed as their speaker's with an empty name, and the chat log.
#include <gtest/gtest.h>

#include "dravo/dravo-server/tests/tick_fixture.h"
#include "dravo/dravo-server/tick/tick.h"

namespace dravo::server {
namespace {

using morva::schema::Value;
using testing::TickRoom;

// The (name, text) of every ChatLine queued for the connection.
std::vector<std::pair<std::string, std::string>> chat_lines(TickRoom& f, net::ConnId conn) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [delivery, message] : f.sent(conn)) {
        const auto* remote = std::get_if<net::ServerMessage::Remote>(&message.kind);
        if (remote == nullptr || remote->name != "ChatLine" || remote->values.size() < 2) continue;
        out.emplace_back(*remote->values[0].as_str(), *remote->values[1].as_str());
    }
    return out;
}

TEST(ChatRouting, BlocksMutesAndActions) {
    TickRoom f("zib");
    Room& room = f.room;
    const net::ConnId ann = f.join("Ann", 7);
    const net::ConnId bob = f.join("Bob", 8);
    const net::ConnId cid = f.join("Cid", 9);
    room.sessions[bob].player->blocked = {7};
    room_tick(room);
    for (net::ConnId conn : {ann, bob, cid}) f.sent(conn);

    const auto say = [&](net::ConnId conn, const char* text) {
        game::queue_remote_event(room.host, room.sessions[conn].player->player_id, "ChatSay",
                                 {Value::string(text)});
        // A second apart, within the chat block's rate.
        for (int i = 0; i < 20; ++i) room_tick(room);
    };
    say(ann, "hello");
    using Lines = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(chat_lines(f, ann), (Lines{{"Ann", "hello"}}));
    EXPECT_EQ(chat_lines(f, bob), Lines{});
    EXPECT_EQ(chat_lines(f, cid), (Lines{{"Ann", "hello"}}));

    // An action: no name for the viewers, yet withheld from the one who blocked its speaker.
    say(ann, "/me waves");
    EXPECT_EQ(chat_lines(f, ann), (Lines{{"", "Ann waves"}}));
    EXPECT_EQ(chat_lines(f, bob), Lines{});
    EXPECT_EQ(chat_lines(f, cid), (Lines{{"", "Ann waves"}}));
    EXPECT_EQ(room.chat_history.back(), "* Ann waves");

    // Cid mutes Ann: neither her lines nor her actions reach Cid.
    room.sessions[cid].player->voice.muted = {room.sessions[ann].player->player_id};
    say(ann, "again");
    say(ann, "/me sighs");
    EXPECT_EQ(chat_lines(f, cid), Lines{});
    EXPECT_EQ(chat_lines(f, ann), (Lines{{"Ann", "again"}, {"", "Ann sighs"}}));
    // Bob's own line reaches everyone.
    say(bob, "hi all");
    EXPECT_EQ(chat_lines(f, cid), (Lines{{"Bob", "hi all"}}));
    EXPECT_EQ(chat_lines(f, ann), (Lines{{"Bob", "hi all"}}));
}

}  // namespace
}  // namespace dravo::server
