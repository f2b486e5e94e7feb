// The built-in trading interface (`@std/trading` with its window and player list) on the real
// trading block: a request opens the asked player's menu, accepting opens both windows, presses
// on the window add, take back, refuse with the block's words and cancel; the `trade` action's
// list leads through the choice to the gift picker and its confirmation.
#include <gtest/gtest.h>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tests/game_fixture.h"
#include "dravo/dravo-game/tick.h"
#include "dravo/dravo-package/values/data_text.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_record.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace dravo::game {
namespace {

using namespace testing;
using morva::schema::Value;

Package trading_package(const std::string& settings) {
    const std::string text =
        "name = \"fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n"
        "[blocks.inventory]\nversion = \"1\"\n[blocks.currency]\nversion = \"1\"\n"
        "[blocks.trading]\nversion = \"1\"\n[blocks.trading.settings]\nmin_minutes = 0\n" +
        settings + "\n[[items]]\nid = \"wood\"\n";
    return package_with_manifest(text);
}

GameHost trading_host(const std::string& settings = "") {
    return build_ok(trading_package(settings));
}

// The build a room makes: the scripts' CPU time read from the thread's clock, 5 ms a tick.
GameHost trading_host_on_the_clock(const std::string& settings) {
    auto host = build_game_host(trading_package(settings), ScriptLimits{}, 7, quiet_sources());
    if (!host) {
        ADD_FAILURE() << describe_failure(host.error());
        std::abort();
    }
    return std::move(*host);
}

// Holds the action (the one key the player's client names), or lets go of all keys.
void hold(GameHost& host, const morva::world::JoinedPlayer& player, const char* action) {
    morva::world::ControlInput input;
    if (action) {
        set_player_key_names(host, player.first, {action});
        input.held_actions = 1;
    }
    set_player_input(host, player.first, input);
}

struct Seen {
    std::vector<std::string> lines;
    /// The last menu opened for each player.
    std::map<PlayerKey, std::uint32_t> menus;
};

struct TradingUi {
    GameHost host;
    morva::world::JoinedPlayer ann, bo;

    explicit TradingUi(const std::string& settings = "") : TradingUi(trading_host(settings)) {}
    explicit TradingUi(GameHost built) : host(std::move(built)) {
        ann = *join_player(host, {"Ann", ""});
        bo = *join_player(host, {"Bo", ""});
        (void)ticks();
    }

    std::string who(PlayerKey key) const { return key == ann.first ? "Ann" : "Bo"; }

    /// A few ticks; what each player was shown, as "<who> toast <text>", "<who> open <title>",
    /// "<who> close", "<who> panel <title>" (a window drawn for the first time or again with
    /// another title) and "<who> panel remove".
    Seen ticks(int n = 3) {
        Seen seen;
        for (int i = 0; i < n; ++i) {
            TickOutput out = host_tick(host);
            EXPECT_TRUE(out.script_errors.empty())
                << (out.script_errors.empty() ? "" : out.script_errors[0].message);
            for (const auto& [to, message] : out.ui) {
                const std::string head = who(to) + " ";
                if (const auto* toast = std::get_if<net::ui::kind::Toast>(&message)) {
                    seen.lines.push_back(head + "toast " + toast->text);
                } else if (const auto* open = std::get_if<net::ui::kind::Open>(&message)) {
                    seen.lines.push_back(head + "open " + open->menu.title);
                    seen.menus[to] = open->menu.menu;
                } else if (std::get_if<net::ui::kind::Close>(&message)) {
                    seen.lines.push_back(head + "close");
                } else if (const auto* panel = std::get_if<net::ui::kind::Panel>(&message)) {
                    if (const auto* show = std::get_if<net::ui::panel_op::Show>(&panel->op)) {
                        const std::string line = head + "panel " + show->title;
                        if (std::ranges::find(seen.lines, line) == seen.lines.end())
                            seen.lines.push_back(line);
                    } else if (std::holds_alternative<net::ui::panel_op::Remove>(panel->op)) {
                        seen.lines.push_back(head + "panel remove");
                    }
                }
            }
        }
        return seen;
    }

    void call(const char* fn, morva::schema::ValueList args) {
        auto answer = morva::world::call_block_function(host.world, "trading", fn, args);
        ASSERT_TRUE(answer) << answer.error();
    }
    void pick(PlayerKey player, std::uint32_t menu, const char* id, const char* action = "") {
        handle_ui_reply(host, player, net::UiReply{net::ui_reply::MenuPick{menu, id, action, 0}});
    }
    void press(PlayerKey player, const std::string& element) {
        handle_ui_reply(host, player,
                        net::UiReply{net::ui_reply::Panel{"trade", net::panel_event::Press{element}}});
    }
    /// Holds the player's action for one tick, lets go, and gives what three ticks showed.
    Seen act(const morva::world::JoinedPlayer& player, const char* action) {
        hold(host, player, action);
        Seen seen = ticks(1);
        hold(host, player, nullptr);
        Seen more = ticks(2);
        seen.lines.insert(seen.lines.end(), more.lines.begin(), more.lines.end());
        for (const auto& [key, menu] : more.menus) seen.menus[key] = menu;
        return seen;
    }
    /// A bar of four slots whose first holds `n` wood.
    void wood(const morva::world::JoinedPlayer& player, std::int64_t n) {
        auto bar = morva::blocks::empty_bar(4);
        bar.items[0] = "wood";
        bar.counts[0] = n;
        ASSERT_TRUE(morva::blocks::write_inventory(host.world, player.second, bar));
    }
    std::int64_t version() const {
        return morva::blocks::read_trade(host.world, ann.second)->version;
    }
};

using Lines = std::vector<std::string>;

TEST(TradingUi, ARequestAcceptedOpensBothWindowsAndPressesTrade) {
    TradingUi t;
    t.wood(t.ann, 12);
    t.wood(t.bo, 1);
    t.call("request", {Value::entity(t.ann.second), Value::entity(t.bo.second)});
    Seen asked = t.ticks();
    EXPECT_EQ(asked.lines, (Lines{"Ann toast Asked Bo to trade", "Bo open Trade request"}));
    t.pick(t.bo.first, asked.menus.at(t.bo.first), "yes");
    Seen started = t.ticks();
    EXPECT_EQ(started.lines, (Lines{"Bo close", "Ann panel Trade with Bo", "Bo panel Trade with Ann"}));

    // The step "10" then a press on the wood slot offers ten; the own slot takes one step back.
    t.press(t.ann.first, "s10");
    t.press(t.ann.first, "b1");
    (void)t.ticks();
    auto lines = morva::blocks::read_trade(t.host.world, t.ann.second)->lines;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].count, 10);
    t.press(t.ann.first, "s1");
    t.press(t.ann.first, "m1");
    (void)t.ticks();
    EXPECT_EQ(morva::blocks::read_trade(t.host.world, t.ann.second)->lines.at(0).count, 9);
    // The partner's slots do nothing.
    const std::int64_t before = t.version();
    t.press(t.bo.first, "t1");
    (void)t.ticks();
    EXPECT_EQ(t.version(), before);
    // A Ready press on the window Ann saw, after Bo changed his offer, is refused in the
    // block's words; on the redrawn window it counts.
    t.press(t.ann.first, "ready_" + std::to_string(before));
    t.call("offer", {Value::entity(t.bo.second), Value::string("wood"), Value::integer(1)});
    EXPECT_EQ(t.ticks().lines, (Lines{"Ann toast The trade changed. Check it again"}));
    t.press(t.ann.first, "ready_" + std::to_string(t.version()));
    (void)t.ticks();
    EXPECT_TRUE(morva::blocks::read_trade(t.host.world, t.ann.second)->ready);
    // Closing the window cancels for both; only the other player is told.
    handle_ui_reply(t.host, t.bo.first,
                    net::UiReply{net::ui_reply::Panel{"trade", net::panel_event::Close{}}});
    EXPECT_EQ(t.ticks().lines, (Lines{"Ann panel remove", "Ann toast Bo cancelled the trade"}));
    EXPECT_FALSE(morva::blocks::read_trade(t.host.world, t.ann.second));
}

// Two full bags of twelve different things, eight lines offered on each side in one tick: both
// windows are built and kept drawn under the real CPU budget, the scripts failing nowhere.
TEST(TradingUi, FullBagsAndEightOffersStayInsideTheBudget) {
    std::string settings = "[blocks.inventory.settings]\nslots = 12\n";
    for (int k = 1; k <= 12; ++k) {
        settings += "[[items]]\nid = \"thing" + std::to_string(k) + "\"\n";
    }
    TradingUi t(trading_host_on_the_clock(settings));
    for (const auto* player : {&t.ann, &t.bo}) {
        auto bar = morva::blocks::empty_bar(12);
        for (std::size_t k = 0; k < 12; ++k) {
            bar.items[k] = "thing" + std::to_string(k + 1);
            bar.counts[k] = 5;
        }
        ASSERT_TRUE(morva::blocks::write_inventory(t.host.world, player->second, bar));
    }
    t.call("request", {Value::entity(t.ann.second), Value::entity(t.bo.second)});
    t.call("accept", {Value::entity(t.bo.second), Value::entity(t.ann.second)});
    EXPECT_EQ(t.ticks().lines, (Lines{"Ann toast Asked Bo to trade", "Bo open Trade request",
                                      "Bo close", "Ann panel Trade with Bo",
                                      "Bo panel Trade with Ann"}));
    for (const auto* player : {&t.ann, &t.bo}) {
        for (int k = 1; k <= 8; ++k) {
            t.call("offer", {Value::entity(player->second),
                             Value::string("thing" + std::to_string(k)), Value::integer(2)});
        }
    }
    // A second and more of the quarter-second redraws of both windows.
    (void)t.ticks(20);
    EXPECT_EQ(morva::blocks::read_trade(t.host.world, t.ann.second)->lines.size(), 8u);
    EXPECT_EQ(morva::blocks::read_trade(t.host.world, t.bo.second)->lines.size(), 8u);
}

TEST(TradingUi, TheTradeActionLeadsToAGiftAskedFirst) {
    TradingUi t;
    t.wood(t.ann, 7);
    Seen list = t.act(t.ann, "trade");
    EXPECT_EQ(list.lines, (Lines{"Ann open Trade or gift"}));
    t.pick(t.ann.first, list.menus.at(t.ann.first), ("p" + std::to_string(t.bo.second)).c_str());
    Seen choice = t.ticks();
    EXPECT_EQ(choice.lines, (Lines{"Ann close", "Ann open Bo"}));
    t.pick(t.ann.first, choice.menus.at(t.ann.first), "gift");
    Seen picker = t.ticks();
    EXPECT_EQ(picker.lines, (Lines{"Ann close", "Ann open Gift to Bo"}));
    t.pick(t.ann.first, picker.menus.at(t.ann.first), "wood", "all");
    Seen ask = t.ticks();
    EXPECT_EQ(ask.lines, (Lines{"Ann close", "Ann open Gift to Bo"}));
    // Nothing moves before the answer; "Keep" gives nothing.
    EXPECT_EQ(morva::blocks::read_inventory(t.host.world, t.bo.second)->counts.at(0), 0);
    t.pick(t.ann.first, ask.menus.at(t.ann.first), "no");
    (void)t.ticks();
    EXPECT_EQ(morva::blocks::read_inventory(t.host.world, t.bo.second)->counts.at(0), 0);
}

TEST(TradingUi, AloneTheTradeActionOnlySaysSo) {
    GameHost host = trading_host();
    auto ann = *join_player(host, {"Ann", ""});
    for (int i = 0; i < 3; ++i) (void)host_tick(host);
    hold(host, ann, "trade");
    std::vector<std::string> toasts;
    for (int i = 0; i < 3; ++i) {
        if (i == 1) hold(host, ann, nullptr);
        for (const auto& [to, message] : host_tick(host).ui) {
            if (const auto* toast = std::get_if<net::ui::kind::Toast>(&message))
                toasts.push_back(toast->text);
            EXPECT_FALSE(std::get_if<net::ui::kind::Open>(&message));
        }
    }
    EXPECT_EQ(toasts, (std::vector<std::string>{"No one else is here"}));
}

TEST(TradingUi, WithTheUiOffNothingOpens) {
    TradingUi t("ui = false");
    t.call("request", {Value::entity(t.ann.second), Value::entity(t.bo.second)});
    EXPECT_EQ(t.ticks().lines, Lines{});
    t.call("accept", {Value::entity(t.bo.second), Value::entity(t.ann.second)});
    EXPECT_EQ(t.ticks().lines, Lines{});
    EXPECT_TRUE(morva::blocks::read_trade(t.host.world, t.ann.second));
}

// A second request to the same player replaces the first menu; the asker calling it off closes
// the asked player's menu and tells only them.
TEST(TradingUi, RequestMenusAreReplacedAndClosedWithTheirRequest) {
    TradingUi t;
    t.call("request", {Value::entity(t.ann.second), Value::entity(t.bo.second)});
    (void)t.ticks();
    t.host.world.tick += 400;  // past the gap between asks
    t.call("request", {Value::entity(t.ann.second), Value::entity(t.bo.second)});
    EXPECT_EQ(t.ticks().lines,
              (Lines{"Ann toast Asked Bo to trade", "Bo close", "Bo open Trade request"}));
    t.call("cancel", {Value::entity(t.ann.second)});
    EXPECT_EQ(t.ticks().lines, (Lines{"Bo close", "Bo toast Ann cancelled the trade"}));
}

}  // namespace
}  // namespace dravo::game
