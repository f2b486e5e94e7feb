// The host persona in the room tick: the first fill bot of a chat game joins as "[BOT] Zib"
// while the switch is on, its welcome reaches every joined player as a chat toast and the chat
// log, player chat reaches the bot, leaving players are forgotten, and the persona leaves with
// its fill bot while the bot's state stays.
#include "dravo/dravo-server/tick/host_persona.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dravo/dravo-server/room/join.h"
#include "dravo/dravo-server/tests/tick_fixture.h"
#include "dravo/dravo-server/tick/tick.h"
#include "morva/morva-world/players/players.h"

namespace dravo::server {
namespace {

using testing::TickRoom;

std::vector<std::string> chat_toasts(TickRoom& f, net::ConnId conn) {
    std::vector<std::string> out;
    for (const auto& [delivery, message] : f.sent(conn)) {
        const auto* ui = std::get_if<net::ServerMessage::Ui>(&message.kind);
        if (ui == nullptr) continue;
        const auto* toast = std::get_if<net::ui::kind::Toast>(&ui->message);
        if (toast == nullptr || toast->icon != "chat") continue;
        EXPECT_EQ(delivery, net::Delivery::Reliable);
        out.push_back(toast->text);
    }
    return out;
}

std::string record_name(const Room& room, std::uint32_t player_id) {
    const auto* record = morva::world::player_record(room.host.world, player_id);
    return record ? record->name : "";
}

TEST(HostPersona, JoinsWelcomesHearsChatAndLeaves) {
    TickRoom f("zib");  // fill_to 4, the chat block and @std/chat, 20 ticks a second
    Room& room = f.room;
    room.bots_allowed = 8;
    room.host_bot = true;
    const net::ConnId ann = f.join("Ann");
    const net::ConnId bob = f.join("Bob");
    room_tick(room);
    ASSERT_EQ(room.fill_bots.size(), 1u);
    ASSERT_TRUE(room.persona_player);
    EXPECT_EQ(*room.persona_player, room.fill_bots[0].player_id);
    EXPECT_EQ(record_name(room, room.fill_bots[0].player_id), "[BOT] Zib");
    ASSERT_TRUE(room.zib);
    EXPECT_EQ(room.zib->started, room.host.world.tick);
    EXPECT_EQ(room.zib->greeted, (std::set<std::string>{"Ann", "Bob"}));

    ASSERT_EQ(room.host.world.tick_hz, 20u);
    // Quiet for 5 s, then the first welcome to everyone.
    for (int i = 0; i < 99; ++i) room_tick(room);
    EXPECT_TRUE(chat_toasts(f, ann).empty());
    room_tick(room);
    const auto toasts = chat_toasts(f, ann);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(toasts[0].starts_with("[BOT] Zib: ")) << toasts[0];
    EXPECT_EQ(chat_toasts(f, bob), toasts);
    EXPECT_EQ(room.chat_history.back(), toasts[0]);
    EXPECT_NE(f.feed_text().find("zib said: " + toasts[0].substr(11) + "\n"), std::string::npos);

    // Another fill bot is an ordinary one while the persona is in.
    for (int i = 0; i < 80; ++i) room_tick(room);
    ASSERT_EQ(room.fill_bots.size(), 2u);
    EXPECT_NE(record_name(room, room.fill_bots[1].player_id), "[BOT] Zib");

    // A player's chat line reaches the bot through the game's ChatLine.
    game::queue_remote_event(room.host, room.sessions[ann].player->player_id, "ChatSay",
                             {morva::schema::Value::string("hi zib")});
    room_tick(room);
    room_tick(room);
    EXPECT_EQ(room.zib->recent_chat.size(), 1u);

    // A leaving player is forgotten.
    Session gone = std::move(room.sessions[bob]);
    room.sessions.erase(bob);
    remove_session(room, bob, std::move(gone));
    EXPECT_FALSE(room.zib->greeted.contains("Bob"));

    // The persona leaves with its fill bot; the bot's state stays.
    room.bots_allowed = 0;
    room_tick(room);
    EXPECT_TRUE(room.fill_bots.empty());
    EXPECT_FALSE(room.persona_player);
    ASSERT_TRUE(room.zib);
    EXPECT_TRUE(room.zib->greeted.contains("Ann"));
    // It comes back with the next fill bot and starts anew, Ann already greeted.
    room.bots_allowed = 8;
    for (int i = 0; i < 81 && room.fill_bots.empty(); ++i) room_tick(room);
    ASSERT_EQ(room.fill_bots.size(), 1u);
    EXPECT_EQ(room.persona_player, room.fill_bots[0].player_id);
    EXPECT_EQ(room.zib->started, room.host.world.tick);
    EXPECT_TRUE(std::none_of(room.zib->pending.begin(), room.zib->pending.end(),
                             [](const morva::zib::PendingLine& l) { return l.name == "Ann"; }));
}

TEST(HostPersona, OnlyWithTheSwitchAndTheChatBlock) {
    struct Case {
        const char* fixture;
        bool host_bot;
    };
    for (const Case c : {Case{"zib", false}, Case{"bots", true}}) {
        TickRoom f(c.fixture);
        f.room.bots_allowed = 8;
        f.room.host_bot = c.host_bot;
        f.join("Ann");
        room_tick(f.room);
        ASSERT_EQ(f.room.fill_bots.size(), 1u) << c.fixture;
        EXPECT_NE(record_name(f.room, f.room.fill_bots[0].player_id), "[BOT] Zib") << c.fixture;
        EXPECT_FALSE(f.room.persona_player);
        EXPECT_FALSE(f.room.zib);
    }
}

}  // namespace
}  // namespace dravo::server
