/*
 * Runs chat commands through handle_chat_command on a real room and checks what comes out: chat
 * lines and kicks queued for the clients, host lines printed on standard output, and the room's
 * own sessions and bans. The fixture writes its sessions straight into the room, so a client's
 * queue starts empty. The tests in this fixture change one room step by step, so the order of the
 * commands counts. The parser is also tested alone, on text only and without a room.
 */
#include "dravo/dravo-server/room/moderator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dravo/dravo-net/codec/codec_server.h"
#include "dravo/dravo-server/tests/room_lane.h"
#include "dravo/dravo-server/tests/server_fixture.h"

namespace dravo::server {
namespace {

using testing::GameFolder;

// A joined session whose sent chat lines and kick the test reads.
struct Client {
    // The client keeps the receiving ends while the room's session holds the sending ends. What
    // was queued before a kick can therefore still be read after the session has left the room.
    net::QueueReceiver<net::Outbound> out;
    net::QueueReceiver<net::CloseRequest> close;

    // The texts of the chat lines and kicks sent since the last call.
    std::vector<std::string> sent() {
        std::vector<std::string> texts;
        // Taking empties the queue, so a second call returns only what was sent in between.
        while (auto item = out.try_take()) {
            auto message = net::decode_server_message(item->joined());
            if (!message) continue;
            if (auto* remote = std::get_if<net::server_msg::Remote>(&message->kind)) {
                EXPECT_EQ(remote->name, "ChatLine");
                // The text is the second value of a ChatLine.
                texts.push_back(*remote->values.at(1).as_str());
            } else if (auto* kick = std::get_if<net::server_msg::Kick>(&message->kind)) {
                // The prefix keeps a kick apart from a chat line that has the same words.
                texts.push_back("kick: " + kick->reason);
            }
        }
        return texts;
    }
};

// The cast is one owner (1), two mods (2 and 6) and three players (3, 4 and 5). Connection 4 shows
// the name Ann and has no handle, while connection 5 has the handle ann, so "ann" and "@ann" find
// different sessions. Connections 4 and 6 have no account, which is the case where a command
// writes no host line.
class Moderation : public ::testing::Test {
  protected:
    void SetUp() override {
        auto built = room_new(folder_.load(), folder_.path(), 1, std::nullopt, false, true,
                              testing::room_test_lane());
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a room that
        // was not built.
        ASSERT_TRUE(built);
        room_ = std::move(*built);
        join(1, "Owner", Role::Owner, "boss", 100);
        join(2, "Moddy", Role::Mod, "moddy", 200);
        join(3, "bob", Role::Player, "bobby", 300);
        join(4, "Ann", Role::Player, std::nullopt, std::nullopt);
        join(5, "Zed", Role::Player, "ann", 500);
        join(6, "Mod2", Role::Mod, std::nullopt, std::nullopt);
    }
    // Puts a joined session into the room without the connect and join steps. Each key must be
    // new, because an entry with the same key would be overwritten.
    void join(net::ConnId key, std::string name, Role role, std::optional<std::string> handle,
              std::optional<std::int64_t> account) {
        auto [out_tx, out_rx] = net::QueueReceiver<net::Outbound>::make(net::outbound_capacity);
        auto [close_tx, close_rx] = net::QueueReceiver<net::CloseRequest>::make(4);
        clients_[key] = Client{std::move(out_rx), std::move(close_rx)};
        Session session;
        session.handle = net::ConnHandle{std::move(out_tx), std::move(close_tx)};
        SessionPlayer player;
        player.display_name = std::move(name);
        player.profile.handle = std::move(handle);
        player.profile.account = account;
        player.role = role;
        session.player = std::move(player);
        room_.sessions[key] = std::move(session);
    }
    // Sends `line` from `sender`; the sender's replies and the host lines written.
    std::pair<std::vector<std::string>, std::string> say(net::ConnId sender,
                                                         const std::string& line) {
        ::testing::internal::CaptureStdout();
        // Standard output is captured only around this call, so the host text is what this one
        // command printed. True means the line was taken as a command, even when the reply is a
        // refusal or a usage text.
        EXPECT_TRUE(handle_chat_command(room_, sender, line)) << line;
        const std::string host = ::testing::internal::GetCapturedStdout();
        // Only the sender's queue is drained; what other clients received waits until their own
        // sent() is called.
        return {clients_[sender].sent(), host};
    }

    GameFolder folder_;
    Room room_;
    std::map<net::ConnId, Client> clients_;
};

TEST_F(Moderation, RoleTimesCommandTable) {
    struct Case {
        net::ConnId sender;
        std::string line;
        std::vector<std::string> replies;
        std::string host;
        // Zero can mean that nobody is removed because the fixture numbers its connections from 1.
        net::ConnId gone = 0;  // a session the command removed
        std::string kicked;    // what that client was told
    };
    // The rows share one room and build on each other. "/unmod BOB" must come before "/kick Bob",
    // since a mod may not kick another mod, and Mod2 must still be present when connection 2 is
    // refused. Replies repeat the name as it was typed, not as the player spells it.
    const std::vector<Case> cases = {
        {3, "/kick Ann", {"you may not do that here"}, ""},
        {3, "/kick", {"usage: /kick <name>"}, ""},
        {2, "/KICK", {"usage: /KICK <name>"}, ""},
        {2, "/mod bob", {"you may not do that here"}, ""},
        {2, "/kick Mod2", {"you may not do that to Mod2"}, ""},
        {2, "/kick owner", {"you may not do that to owner"}, ""},
        {2, "/kick nobody", {"no player called nobody"}, ""},
        {2,
         "/unban @someone",
         {"unbanned @someone"},
         "host: {\"unban\":{\"handle\":\"@someone\"}}\n"},
        {1,
         "/mod bob",
         {"bob is now mod"},
         "host: {\"role\":{\"account\":300,\"role\":\"mod\"}}\n"},
        {1,
         "/unmod BOB",
         {"BOB is now player"},
         "host: {\"role\":{\"account\":300,\"role\":\"player\"}}\n"},
        {1, "/mod Ann", {"Ann is now mod"}, ""},  // no account: no host line
        {1, "/unmod Ann", {"Ann is now player"}, ""},
        {2, "/kick Bob", {"kicked Bob"}, "", 3, "kick: kicked by a moderator"},
        {1, "/kick Mod2", {"kicked Mod2"}, "", 6, "kick: kicked by a moderator"},
        // The display name Ann comes before the handle ann; "@ann" finds the handle.
        {2, "/ban ann", {"banned ann"}, "", 4, "kick: banned from this game"},
        {2,
         "/ban @ann",
         {"banned @ann"},
         "host: {\"ban\":{\"account\":500}}\n",
         5,
         "kick: banned from this game"},
    };
    for (const Case& c : cases) {
        const auto [replies, host] = say(c.sender, c.line);
        EXPECT_EQ(replies, c.replies) << c.line;
        EXPECT_EQ(host, c.host) << c.line;
        if (c.gone != 0) {
            EXPECT_FALSE(room_.sessions.contains(c.gone)) << c.line;
            // This is the first time connections 4, 5 and 6 are read, and bob was last read before
            // his role changed. Expecting the kick alone also shows that "/mod" and "/unmod" sent
            // their target no chat line.
            EXPECT_EQ(clients_[c.gone].sent(), std::vector<std::string>{c.kicked}) << c.line;
        }
    }
    // Two sessions were banned but only account 500 is kept: connection 4 had no account to
    // remember.
    EXPECT_EQ(room_.banned_accounts, (std::set<std::int64_t>{500}));
    // Unbanning the handle lifts the ban this room made.
    say(1, "/unban ann");
    // Connection 5 has already left and the name is given here without "@", so lifting the ban
    // needs neither a live session nor the sign.
    EXPECT_TRUE(room_.banned_accounts.empty());
    // Ordinary chat is no command.
    EXPECT_FALSE(handle_chat_command(room_, 1, "hello /kick"));
    // An unknown word after the slash is not claimed as a command either.
    EXPECT_FALSE(handle_chat_command(room_, 1, "/dance"));
}

TEST_F(Moderation, LogsSendsTheRingOldestFirst) {
    for (int i = 1; i <= 60; ++i) game::feed_push(room_.feed, 0, "line " + std::to_string(i));
    const auto [replies, host] = say(2, "/logs");
    ASSERT_EQ(replies.size(), 50u);
    EXPECT_EQ(replies.front(), "line 11");
    EXPECT_EQ(replies.back(), "line 60");
    // Report lines stay out of what moderators read back.
    game::feed_push(room_.feed, 0, "report by account 7 on Bob");
    game::feed_push(room_.feed, 0, "line 61");
    const auto [after, none] = say(2, "/logs");
    ASSERT_EQ(after.size(), 49u);
    EXPECT_EQ(after.back(), "line 61");
    EXPECT_EQ(std::count(after.begin(), after.end(), "report by account 7 on Bob"), 0);
}

// A line parses to a command, to a usage text when the name is missing, or to nothing when it is
// not a command.
TEST(ChatCommands, ParseTable) {
    using morva::moderation::ChatUsage;
    using morva::moderation::ModCommand;
    using morva::moderation::ModCommandKind;
    using morva::moderation::parse_chat_command;
    // The command word ignores case and outer blanks are trimmed, but the blank inside the name
    // stays.
    EXPECT_EQ(parse_chat_command("  /Kick   Bob Smith  "),
              (morva::moderation::ChatCommand{ModCommand{ModCommandKind::Kick, "Bob Smith"}}));
    EXPECT_EQ(parse_chat_command("/logs"),
              (morva::moderation::ChatCommand{ModCommand{ModCommandKind::Logs, ""}}));
    EXPECT_EQ(parse_chat_command("/unmod "),
              (morva::moderation::ChatCommand{ChatUsage{"usage: /unmod <name>"}}));
    // The usage text repeats the word as typed, and a tab counts as a blank, so no name is left.
    EXPECT_EQ(parse_chat_command(" /BaN\t"),
              (morva::moderation::ChatCommand{ChatUsage{"usage: /BaN <name>"}}));
    // Nothing is parsed from a bare slash, a blank right after the slash, a missing slash, or a
    // word that merely begins with a command.
    EXPECT_FALSE(parse_chat_command("/"));
    EXPECT_FALSE(parse_chat_command("/ kick bob"));
    EXPECT_FALSE(parse_chat_command("kick bob"));
    EXPECT_FALSE(parse_chat_command("/kickbob"));
    // White space is Unicode's: a no-break space (U+00A0) and an ideographic space (U+3000)
    // end the word and are trimmed from the name; in a line that is not UTF-8 only ASCII
    // blanks count.
    EXPECT_EQ(parse_chat_command("\u3000/kick\u00a0Bob\u3000"),
              (morva::moderation::ChatCommand{ModCommand{ModCommandKind::Kick, "Bob"}}));
    EXPECT_EQ(parse_chat_command("/ban\u2003"),
              (morva::moderation::ChatCommand{ChatUsage{"usage: /ban <name>"}}));
    // The byte A0 alone is not valid UTF-8, so it is not read as a no-break space and stays part
    // of the name.
    EXPECT_EQ(parse_chat_command("/kick \xff\xa0"),
              (morva::moderation::ChatCommand{ModCommand{ModCommandKind::Kick, "\xff\xa0"}}));
}

}  // namespace
}  // namespace dravo::server
