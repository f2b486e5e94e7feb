/*
 * Puts chat text into a test room as a client would and checks where it ends up. A typed line
 * travels as a ChatSay remote; the room either answers the sender itself or queues the text in
 * host.inbound for the scripts, and the tests read both ends. The relay tests skip the sending
 * step and call relay_remote directly with a viewer, a line and its speaker. Taking a client's
 * messages also empties its mailbox, so the order of take calls decides which answers a check
 * sees.
 */
#include "dravo/dravo-server/room/chat.h"

#include <gtest/gtest.h>

#include "dravo/dravo-server/tests/room_fixture.h"
#include "morva/morva-moderation/report_command.h"

namespace dravo::server {
namespace {

using morva::schema::Value;
using net::ClientMessage;
using testing::chat_lines;
using testing::ipv4;

class Chat : public testing::RoomTest {
  protected:
    // The text goes out raw as the remote's single argument, so recognising slash commands is left
    // entirely to the room.
    void say(net::ConnId conn, const std::string& text) {
        send(conn, ClientMessage{ClientMessage::Remote{"ChatSay", {Value::string(text)}}});
    }
};

TEST_F(Chat, LocalServerAnswersEveryChatCommand) {
    const net::ConnId conn = connect();
    join_as(conn, "Ann");
    // Throws away what the join itself sent; otherwise the count of two messages below would not
    // hold.
    client(conn).take();
    say(conn, "/voice off");
    const auto answer = client(conn).take();
    EXPECT_EQ(chat_lines(answer), std::vector<std::string>{"voice is off"});
    // Switching voice off yields two messages in this order: the chat line for the person, then
    // the VoiceOn state for the client.
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(std::get<net::server_msg::VoiceOn>(answer[1].kind).on, false);
    say(conn, "/voice");
    EXPECT_EQ(chat_lines(client(conn).take()),
              std::vector<std::string>{std::string(morva::moderation::voice_usage)});

    // Reports and moderator commands are the room's on a local server too: answered to the
    // sender alone, never passed on to the scripts.
    struct Case {
        const char* text;
        const char* answer;
    };
    // The rows also pin the order of checks. "/KICK" without a name gets its usage text although
    // this sender may not kick, so the missing name is noticed before the permission. The usage
    // repeats the command as typed, and "/REPORT" shows that case does not matter.
    const Case cases[] = {
        {"/report", "usage: /report <name> [reason] [what happened]"},
        {"/report Bob spam", "reports go through the platform"},
        {"/REPORT @@Bob spam flooding", "reports go through the platform"},
        {"/kick Bob", "you may not do that here"},
        {"/logs everything", "you may not do that here"},
        {"/KICK", "usage: /KICK <name>"},
    };
    for (const Case& c : cases) {
        say(conn, c.text);
        EXPECT_EQ(chat_lines(client(conn).take()), std::vector<std::string>{c.answer}) << c.text;
    }
    // Has to come before the next loop, which puts two entries into the same queue.
    EXPECT_TRUE(room_.host.inbound.empty());
    // A longer word is no command: it reaches the scripts as chat, as plain lines do.
    for (const char* text : {"/reports Bob", "hello"}) say(conn, text);
    EXPECT_EQ(room_.host.inbound.size(), 2u);
    EXPECT_TRUE(client(conn).take().empty());
}

TEST_F(Chat, ReportsOnAHostedServer) {
    make_hosted();
    const net::ConnId ann = connect(ipv4(10, 0, 0, 1));
    // The ticket's fields are account, name and handle, so Ann is account 7, the reporter number
    // expected below. Gus's longer ticket adds a server and a guest mark.
    join_with(ann, "ok:7:Ann:ann");
    const net::ConnId bob = connect(ipv4(10, 0, 0, 2));
    join_with(bob, "ok:8:Bob:bob");
    const net::ConnId guest = connect(ipv4(10, 0, 0, 3));
    join_with(guest, "ok:9:Gus:gus:s1:guest");
    client(ann).take();
    client(guest).take();
    for (int i = 0; i < 60; ++i) push_chat_history(room_, "Bob: line " + std::to_string(i));
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The "@" is dropped, the first word after the name becomes the reason and the rest becomes
    // the text, with its quotes escaped in the JSON. The second report names nobody present and
    // still goes out, with a null target, the reason "other" and an empty text.
    say(ann, "/report @Bob harassment said \"bad\" things");
    say(ann, "/report Nobody");
    const std::string host = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    std::string context;
    // Of the 60 history lines the latest 50 are expected, 10 to 59. Both reports carry the same
    // context, so the first report did not enter the history.
    for (int i = 10; i < 60; ++i)
        context += (i > 10 ? ",\"Bob: line " : "\"Bob: line ") + std::to_string(i) + "\"";
    EXPECT_EQ(host, "host: {\"report\":{\"context\":[" + context +
                        "],\"name\":\"Bob\",\"reason\":\"harassment\",\"reporter\":7,\"target\":8,"
                        "\"text\":\"said \\\"bad\\\" things\"}}\n"
                        "host: {\"report\":{\"context\":[" +
                        context +
                        "],\"name\":\"Nobody\",\"reason\":\"other\",\"reporter\":7,\"target\":null,"
                        "\"text\":\"\"}}\n");
    EXPECT_NE(err.find("report by account 7 on Bob\n"), std::string::npos) << err;
    EXPECT_EQ(chat_lines(client(ann).take()),
              (std::vector<std::string>{"thanks: your report went to the moderators",
                                        "thanks: your report went to the moderators"}));
    say(guest, "/report Bob");
    EXPECT_EQ(chat_lines(client(guest).take()),
              std::vector<std::string>{"sign up to report players"});
    // A bare command gets the usage text even from a guest, so the guest refusal applies once a
    // name is given.
    say(guest, "/report");
    EXPECT_EQ(chat_lines(client(guest).take()),
              std::vector<std::string>{std::string(morva::moderation::report_usage)});
    // A player's moderator command is refused; scripts get none of these.
    say(bob, "/kick Ann");
    EXPECT_EQ(chat_lines(client(bob).take()), std::vector<std::string>{"you may not do that here"});
    EXPECT_TRUE(room_.host.inbound.empty());
    // A report from a player without an account goes through the platform.
    player(bob).profile.account.reset();
    say(bob, "/report Ann");
    EXPECT_EQ(chat_lines(client(bob).take()),
              std::vector<std::string>{"reports go through the platform"});
}

TEST_F(Chat, RelayWithholdsBlockedAndMutedSpeakersAndKeepsOtherRemotes) {
    const net::ConnId ann = connect();
    join_as(ann, "Ann");
    const net::ConnId bob = connect();
    join_as(bob, "Bob");
    const net::ConnId cid = connect();
    join_as(cid, "Cid");
    // Blocks hold account numbers, while the mutes further down hold player ids. The 7 matches the
    // account given in from_ann.
    player(bob).blocked = {7};
    const auto line = make_chat_line("Ann", "hi");
    EXPECT_EQ(line,
              (net::ServerMessage::Remote{
                  "ChatLine", {Value::string("Ann"), Value::string("hi"), Value::integer(0)}}));
    const LineSpeaker from_ann{player(ann).player_id, 7, "Ann", std::nullopt};
    // An empty result means the line is withheld from this viewer; otherwise the remote comes back
    // unchanged.
    EXPECT_FALSE(relay_remote(room_, bob, line, from_ann));
    EXPECT_EQ(relay_remote(room_, ann, line, from_ann), line);
    EXPECT_EQ(relay_remote(room_, cid, line, from_ann), line);
    EXPECT_EQ(relay_remote(room_, bob, line, LineSpeaker{}), line);
    // A viewer who muted the speaker gets none of its lines, accounts or not.
    player(cid).voice.muted = {player(ann).player_id};
    EXPECT_FALSE(relay_remote(room_, cid, line, from_ann));
    EXPECT_FALSE(
        relay_remote(room_, cid, line, LineSpeaker{player(ann).player_id, {}, "Ann", {}}));
    EXPECT_EQ(relay_remote(room_, cid, line, LineSpeaker{}), line);
    const auto stranger = make_chat_line("Nobody", "text stays");
    EXPECT_EQ(relay_remote(room_, bob, stranger, LineSpeaker{}), stranger);
    // Named like a chat line but with other arguments, so it is not treated as one and passes even
    // though bob blocked the speaker.
    const net::ServerMessage::Remote other{"ChatLine", {Value::integer(1), Value::string("x")}};
    EXPECT_EQ(relay_remote(room_, bob, other, from_ann), other);
    const net::ServerMessage::Remote score{"Score", {Value::integer(3)}};
    EXPECT_EQ(relay_remote(room_, bob, score, from_ann), score);
}

TEST(ChatActions, MeAction) {
    struct Case {
        const char* typed;
        std::optional<std::string_view> action;
    };
    // An action needs lower-case "/me" at the very start, then whitespace, then some text. The
    // whole run of blanks is skipped, so "/me \t  waves hi" gives "waves hi", while blanks alone
    // give nothing.
    const Case cases[] = {
        {"/me waves", "waves"},     {"/me \t  waves hi", "waves hi"}, {"/me", std::nullopt},
        {"/me   ", std::nullopt},   {"/mewaves", std::nullopt},        {"hi /me x", std::nullopt},
        {"/ME waves", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(me_action(c.typed), c.action) << c.typed;
}

TEST_F(Chat, AnActionRelaysAsItsSpeakers) {
    const net::ConnId ann = connect();
    join_as(ann, "Ann");
    const net::ConnId bob = connect();
    join_as(bob, "Bob");
    player(bob).blocked = {7};
    const auto action = make_chat_line("", "Ann waves");
    // The line's own name is empty, so the block can match only through the account carried here.
    // The last field keeps the text as typed.
    const LineSpeaker from_ann{player(ann).player_id, 7, "Ann", std::string("/me waves")};
    EXPECT_FALSE(relay_remote(room_, bob, action, from_ann));
    // The name stays empty for the viewer; the text is the speaker's name and the action.
    EXPECT_EQ(relay_remote(room_, ann, action, from_ann), action);
    EXPECT_EQ(speaker_text(room_, from_ann, "Ann waves", false), "Ann waves");
}

}  // namespace
}  // namespace dravo::server
