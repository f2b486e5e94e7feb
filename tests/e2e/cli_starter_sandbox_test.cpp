// The sandbox starter under `dev --headless` with real clients: a trade whose partner leaves
// while its window is open ends with the trading block's notice for the one who stays, nothing
// is lost, and the engine's trading window keeps working for everyone: the next request
// between two players still brings its question and its window.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/play_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
namespace ui = dravo::net::ui;
using dravo::net::ClientMessage;

// A player asks another (named in the request) for a trade through the block; the asked one's
// answer comes through the engine's own window.
const char* ask_script = R"(local trading = require("@blocks/trading")
local inventory = require("@blocks/inventory")
Remote.event("Ask", { name = "" })
Remote.event("Count", {})
Remote.on("Ask", function(player, args)
    for _, other in Players.all() do
        if Players.name(other) == args.name then
            log(`asked {Players.name(other)} {trading.request(player, other)}`)
        end
    end
end)
Remote.on("Count", function(player)
    log(`{Players.name(player)} holds {inventory.count(player, "wood")} wood`)
end)
trading.onStarted(function(a, b)
    log(`trade {Players.name(a)} {Players.name(b)}`)
end)
trading.onCancelled(function(_by, _other, reason)
    log(`cancelled {reason}`)
end)
Players.onJoined(function(player)
    inventory.give(player, "wood", 3)
end)
)";

bool is_confirm(const dravo::net::UiMessageDto& message) {
    const auto* open = std::get_if<ui::kind::Open>(&message);
    return open && std::holds_alternative<ui::menu_body::Confirm>(open->menu.body);
}

bool is_panel(const dravo::net::UiMessageDto& message) {
    return std::holds_alternative<ui::kind::Panel>(message);
}

bool is_toast(const dravo::net::UiMessageDto& message) {
    return std::holds_alternative<ui::kind::Toast>(message);
}

// `from` asks `to`, who accepts in the window the engine opens; both windows open.
void trade(e2e::Running& dev, e2e::PlayClient& from, e2e::PlayClient& to, const std::string& name,
           const std::string& from_name) {
    const std::size_t from_mark = from.ui.size(), to_mark = to.ui.size();
    ASSERT_TRUE(
        from.client->send({ClientMessage::Remote{"Ask", {morva::schema::Value::string(name)}}}));
    from.company = {&to};
    to.company = {&from};
    const auto question = to.wait_ui(to_mark, is_confirm, "trade question");
    to.company = {};
    ASSERT_TRUE(question) << to.failure << dev.err;
    EXPECT_TRUE(from.wait_ui(from_mark, is_toast, "asking toast")) << from.failure;
    const auto& open = std::get<ui::kind::Open>(to.ui[*question]);
    ASSERT_TRUE(to.client->send(
        {ClientMessage::UiReply{dravo::net::ui_reply::MenuPick{open.menu.menu, "yes", "", 0}}}));
    EXPECT_TRUE(from.wait_ui(from_mark, is_panel, "trade window")) << from.failure;
    from.company = {};
    EXPECT_TRUE(to.wait_ui(to_mark, is_panel, "trade window")) << to.failure;
}

TEST(CliStarterSandbox, APartnerWhoLeavesMidTradeStopsNothingForTheOthers) {
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), "sandbox");
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir / "server" / "ask.luau") << ask_script;
    // Trades open at once, without the block's minutes of play first.
    std::string manifest;
    {
        std::ifstream in(dir / "tovlen.toml", std::ios::binary);
        manifest.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string locked = "locked = [\"remover\", \"axe\", \"pickaxe\"]";
    const std::size_t at = manifest.find(locked);
    ASSERT_NE(at, std::string::npos);
    manifest.insert(at + locked.size(), "\r\nmin_minutes = 0");
    std::ofstream(dir / "tovlen.toml", std::ios::binary) << manifest;
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;
    e2e::PlayClient ann, bob, cid;
    for (e2e::PlayClient* p : {&ann, &bob, &cid}) p->dev = &dev;
    bob.pace = e2e::Pace::every_50ms;
    ASSERT_TRUE(ann.join(url, "ann")) << ann.failure;
    ASSERT_TRUE(bob.join(url, "bob")) << bob.failure;
    ASSERT_TRUE(ann.idle_for(15) && bob.idle_for(15)) << ann.failure << bob.failure;

    ASSERT_NO_FATAL_FAILURE(trade(dev, ann, bob, "bob", "ann"));
    // Bob leaves with the window open: the trade is cancelled and Ann told so.
    std::size_t mark = ann.ui.size();
    bob.client.reset();
    EXPECT_TRUE(ann.wait_ui(mark, is_toast, "cancel notice")) << ann.failure;
    ASSERT_TRUE(ann.idle_for(30)) << ann.failure;
    ASSERT_TRUE(ann.client->send({ClientMessage::Remote{"Count", {}}}));

    // A new player and a new trade: the engine's window still answers.
    ann.company = {&cid};
    ASSERT_TRUE(cid.join(url, "cid")) << cid.failure;
    ann.company = {};
    ASSERT_TRUE(cid.idle_for(15)) << cid.failure;
    ASSERT_NO_FATAL_FAILURE(trade(dev, cid, ann, "ann", "cid"));

    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    // The server's lines, in order: both trades started, the first cancelled as Bob left, and
    // Ann kept her wood.
    const std::string said = dev.out + dev.err;
    std::size_t from = 0;
    for (const char* line : {"asked bob true", "trade ", "cancelled left", "ann holds 3 wood",
                             "asked ann true", "trade "}) {
        from = said.find(line, from);
        ASSERT_NE(from, std::string::npos) << line << "\n" << said;
        ++from;
    }
    for (const std::string* text : {&dev.out, &dev.err}) {
        EXPECT_EQ(text->find("is not a player"), std::string::npos) << *text;
        EXPECT_EQ(text->find("Runtime: "), std::string::npos) << *text;
    }
}

}  // namespace
