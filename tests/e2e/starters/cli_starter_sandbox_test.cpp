// The sandbox starter under `dev --headless` with real clients: a trade whose partner leaves
// while its window is open ends with the trading block's notice for the one who stays, nothing
// is lost, and the engine's trading window keeps working for everyone: the next request
// between two players still brings its question and its window. Players who leave while a
// menu that names them is open elsewhere (the trade-or-gift choice, the trade question) raise
// nothing when that menu is answered, and the window still serves the next pair.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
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

template <class Body>
bool is_open(const dravo::net::UiMessageDto& message) {
    const auto* open = std::get_if<ui::kind::Open>(&message);
    return open && std::holds_alternative<Body>(open->menu.body);
}

bool is_panel(const dravo::net::UiMessageDto& message) {
    return std::holds_alternative<ui::kind::Panel>(message);
}

bool is_toast(const dravo::net::UiMessageDto& message) {
    return std::holds_alternative<ui::kind::Toast>(message);
}

// The sandbox starter in `parent`, its trades open at once, without the block's minutes of
// play first; empty when that failed.
fs::path sandbox_trading_at_once(const fs::path& parent) {
    const fs::path dir = e2e::init_starter(parent, "sandbox");
    if (dir.empty()) return {};
    std::string manifest;
    {
        std::ifstream in(dir / "tovlen.toml", std::ios::binary);
        manifest.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string locked = "locked = [\"remover\", \"axe\", \"pickaxe\"]";
    const std::size_t at = manifest.find(locked);
    if (at == std::string::npos) return {};
    manifest.insert(at + locked.size(), "\r\nmin_minutes = 0");
    std::ofstream(dir / "tovlen.toml", std::ios::binary) << manifest;
    return dir;
}

// `from` asks `to`, who accepts in the window the engine opens; both windows open.
void trade(e2e::Running& dev, e2e::PlayClient& from, e2e::PlayClient& to, const std::string& name,
           const std::string& from_name) {
    const std::size_t from_mark = from.ui.size(), to_mark = to.ui.size();
    ASSERT_TRUE(
        from.client->send({ClientMessage::Remote{"Ask", {morva::schema::Value::string(name)}}}));
    from.company = {&to};
    to.company = {&from};
    const auto question = to.wait_ui(to_mark, is_open<ui::menu_body::Confirm>, "trade question");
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
    const fs::path dir = sandbox_trading_at_once(home.path());
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir / "server" / "ask.luau") << ask_script;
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

// The menus of the engine's trading window, answered by `p`: the index of the newest menu of
// body `Body` at or after `mark`, which `p` waits for.
template <class Body>
std::optional<std::size_t> menu_at(e2e::PlayClient& p, std::size_t mark, const char* what) {
    return p.wait_ui(mark, is_open<Body>, what);
}

bool pick(e2e::PlayClient& p, std::size_t at, const std::string& id) {
    const auto& open = std::get<ui::kind::Open>(p.ui[at]);
    if (auto sent = p.client->send(
            {ClientMessage::UiReply{dravo::net::ui_reply::MenuPick{open.menu.menu, id, "", 0}}});
        !sent) {
        return p.fail("pick: " + sent.error());
    }
    return true;
}

// `p` presses the trade action and picks `other` in the player list: the index of the
// trade-or-gift choice that follows.
std::optional<std::size_t> choose_partner(e2e::PlayClient& p, const e2e::PlayClient& other) {
    if (!p.client->send({ClientMessage::Keys{{"trade"}}})) return std::nullopt;
    const std::size_t mark = p.ui.size();
    dravo::net::InputState press;
    press.keys_down = 1;
    if (!p.exchange(press) || !p.exchange(press) || !p.idle()) return std::nullopt;
    const auto list = menu_at<ui::menu_body::List>(p, mark, "player list");
    if (!list) return std::nullopt;
    const std::size_t after = p.ui.size();
    const auto& open = std::get<ui::kind::Open>(p.ui[*list]);
    if (!p.client->send({ClientMessage::UiReply{dravo::net::ui_reply::MenuPick{
            open.menu.menu, "p" + std::to_string(other.entity), "", 0}}})) {
        return std::nullopt;
    }
    return menu_at<ui::menu_body::Choice>(p, after, "trade or gift");
}

// `from` asks `to` for a trade through the window: the index of the question `to` is shown.
std::optional<std::size_t> ask_through_window(e2e::PlayClient& from, e2e::PlayClient& to) {
    const std::size_t mark = to.ui.size();
    from.company = {&to};
    const auto choice = choose_partner(from, to);
    from.company = {};
    if (!choice || !pick(from, *choice, "trade")) return std::nullopt;
    to.company = {&from};
    const auto question = menu_at<ui::menu_body::Confirm>(to, mark, "trade question");
    to.company = {};
    return question;
}

// `leaver` leaves; a little later `stayer` answers its menu at `at` with `id` and plays on.
bool answer_after_leaving(e2e::PlayClient& stayer, e2e::PlayClient& leaver, std::size_t at,
                          const std::string& id) {
    stayer.company = {};
    leaver.client.reset();
    return stayer.idle_for(20) && pick(stayer, at, id) && stayer.idle_for(20);
}

TEST(CliStarterSandbox, MenusNamingAPlayerWhoLeftAreAnsweredWithoutStoppingTheWindow) {
    e2e::TempDir home;
    const fs::path dir = sandbox_trading_at_once(home.path());
    ASSERT_FALSE(dir.empty());
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;
    e2e::PlayClient ann, bob, cid, dan;
    for (e2e::PlayClient* p : {&ann, &bob, &cid, &dan}) p->dev = &dev;
    bob.pace = dan.pace = e2e::Pace::every_50ms;
    ASSERT_TRUE(ann.join(url, "ann")) << ann.failure;
    ASSERT_TRUE(bob.join(url, "bob")) << bob.failure;
    ann.company = {&bob};
    ASSERT_TRUE(ann.idle_for(15)) << ann.failure;

    // Bob leaves while Ann's trade-or-gift choice names him; Ann then picks the trade.
    const auto choice = choose_partner(ann, bob);
    ASSERT_TRUE(choice) << ann.failure << dev.err;
    ASSERT_TRUE(answer_after_leaving(ann, bob, *choice, "trade")) << ann.failure;

    // Cid asks Ann through the window and leaves before she answers; Ann accepts.
    ASSERT_TRUE(cid.join(url, "cid")) << cid.failure;
    cid.company = {&ann};
    ASSERT_TRUE(cid.idle_for(15)) << cid.failure;
    const auto question = ask_through_window(cid, ann);
    ASSERT_TRUE(question) << cid.failure << ann.failure << dev.err;
    ASSERT_TRUE(answer_after_leaving(ann, cid, *question, "yes")) << ann.failure;

    // Dan and Ann trade through the window: the question and both windows still come.
    ASSERT_TRUE(dan.join(url, "dan")) << dan.failure;
    ann.company = {&dan};
    ASSERT_TRUE(ann.idle_for(15)) << ann.failure;
    const std::size_t mark = ann.ui.size(), dan_mark = dan.ui.size();
    const auto dan_question = ask_through_window(ann, dan);
    ASSERT_TRUE(dan_question) << ann.failure << dan.failure << dev.out << dev.err;
    dan.company = {&ann};
    ASSERT_TRUE(pick(dan, *dan_question, "yes")) << dan.failure;
    EXPECT_TRUE(dan.wait_ui(dan_mark, is_panel, "trade window")) << dan.failure;
    dan.company = {};
    ann.company = {&dan};
    EXPECT_TRUE(ann.wait_ui(mark, is_panel, "trade window")) << ann.failure;
    ann.company = {};

    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    for (const std::string* text : {&dev.out, &dev.err}) {
        EXPECT_EQ(text->find("is not a player"), std::string::npos) << *text;
        EXPECT_EQ(text->find("Runtime: "), std::string::npos) << *text;
        EXPECT_EQ(text->find("paused"), std::string::npos) << *text;
    }
}

}  // namespace
