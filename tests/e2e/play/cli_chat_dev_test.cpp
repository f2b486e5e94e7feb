// Chat through `dev` on the real binary: two test clients join a blank game that delivers chat
// through @std/chat and send `ChatSay` over real WebSockets on 127.0.0.1. Lines reach the other
// player, a fourth line in one burst is refused by the chat block's rate, a "/me" action comes
// with an empty name, and the chat block refuses a muted player's lines until the game unmutes
// the player; mild words reach every player masked.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/page_address.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dravo::net::ClientMessage;
using e2e::GameClient;
using e2e::game_address_in_page;
using Line = std::pair<std::string, std::string>;

// Chat through the engine's module; a player who says "mute me" is muted by the chat block
// until it sends the remote event "Unmute".
const char* chat_script = R"(require("@std/chat")
local Chat = require("@blocks/chat")
Remote.event("Unmute", {})
Chat.onMessage(function(player, text)
    if text == "mute me" then
        Chat.mute(player, true)
    end
end)
Remote.on("Unmute", function(player)
    Chat.mute(player, false)
end)
)";

struct Player {
    std::unique_ptr<GameClient> client;
    std::uint32_t seq = 0;

    bool say(const std::string& text) {
        return client->send({ClientMessage::Remote{"ChatSay", {morva::schema::Value::string(text)}}})
            .has_value();
    }
    // The chat lines that come until one has the text `until` (that one included), within 20 s;
    // inputs keep the connection alive meanwhile.
    std::vector<Line> lines_until(const std::string& until) {
        std::vector<Line> out;
        for (const auto end = std::chrono::steady_clock::now() + 20s;
             std::chrono::steady_clock::now() < end;) {
            (void)client->send({ClientMessage::Input{dravo::net::InputState{.seq = ++seq}, {}}});
            auto message = client->next(2s);
            if (!message) continue;
            const auto* remote = std::get_if<dravo::net::ServerMessage::Remote>(&message->kind);
            if (remote == nullptr || remote->name != "ChatLine" || remote->values.size() < 2) {
                continue;
            }
            out.emplace_back(*remote->values[0].as_str(), *remote->values[1].as_str());
            if (out.back().second == until) return out;
        }
        return out;
    }
};

TEST(CliChatDev, RateActionsAndMutesBetweenTwoPlayers) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "talk";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    std::ofstream(dir / "server" / "chat.luau") << chat_script;
    e2e::Running dev{{"dev", dir.string()}};
    ASSERT_TRUE(dev.wait_for_out("Press Ctrl+C to stop.\n")) << dev.err;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(dev.out, match, std::regex(R"(Play at http://127\.0\.0\.1:(\d+)/)")));
    const std::string address = game_address_in_page(static_cast<std::uint16_t>(std::stoi(match[1])));
    ASSERT_FALSE(address.empty());
    Player ann, bob;
    for (auto [player, name] : {std::pair{&ann, "ann"}, std::pair{&bob, "bob"}}) {
        auto connected = GameClient::connect(address);
        ASSERT_TRUE(connected) << connected.error();
        player->client = std::move(*connected);
        auto joined = player->client->join(name, 30s);
        ASSERT_TRUE(joined) << joined.error() << "\n" << dev.err;
    }

    // Three lines in one burst arrive, the fourth is refused; a second later one more passes.
    for (const char* text : {"a1", "a2", "a3", "a4"}) ASSERT_TRUE(ann.say(text));
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(ann.say("later"));
    EXPECT_EQ(bob.lines_until("later"),
              (std::vector<Line>{{"ann", "a1"}, {"ann", "a2"}, {"ann", "a3"}, {"ann", "later"}}))
        << dev.out << dev.err;

    // An action travels without a name.
    std::this_thread::sleep_for(1100ms);
    ASSERT_TRUE(ann.say("/me waves"));
    EXPECT_EQ(bob.lines_until("ann waves"), (std::vector<Line>{{"", "ann waves"}}));

    // Ann asks to be muted: the chat block refuses her lines and actions, for everyone, until
    // the game unmutes her.
    std::this_thread::sleep_for(1100ms);
    ASSERT_TRUE(ann.say("mute me"));
    std::this_thread::sleep_for(1100ms);
    ASSERT_TRUE(ann.say("unheard"));
    std::this_thread::sleep_for(1100ms);
    ASSERT_TRUE(ann.say("/me hides"));
    std::this_thread::sleep_for(1100ms);
    ASSERT_TRUE(ann.client->send({ClientMessage::Remote{"Unmute", {}}}));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(ann.say("heard again"));
    const std::vector<Line> muted_spell = {{"ann", "mute me"}, {"ann", "heard again"}};
    EXPECT_EQ(bob.lines_until("heard again"), muted_spell) << dev.out << dev.err;
    const auto own = ann.lines_until("heard again");
    ASSERT_GE(own.size(), 2u);
    EXPECT_EQ(std::vector<Line>(own.end() - 2, own.end()), muted_spell);

    // Nobody on a local server has a ticket that says they are an adult: mild words are masked
    // for every viewer, the speaker included.
    std::this_thread::sleep_for(1100ms);
    ASSERT_TRUE(ann.say("damn it"));
    EXPECT_EQ(bob.lines_until("**** it"), (std::vector<Line>{{"ann", "**** it"}}));
    EXPECT_EQ(ann.lines_until("**** it"), (std::vector<Line>{{"ann", "**** it"}}));
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
}

}  // namespace
