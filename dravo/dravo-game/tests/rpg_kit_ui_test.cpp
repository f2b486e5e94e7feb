// The rpg kit's screens and replies through the game host: menu answers of the kit's owner pay
// the host's pick budget and kit replies named "rpg" do not; kit replies of another name are
// not the kit's; the tick's kit messages send battle screens first; an admitted player with
// nothing open gets nothing from the kit.
#include <gtest/gtest.h>

#include "dravo/dravo-game/kit_ui.h"
#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tests/game_fixture.h"
#include "morva/morva-kit-rpg/battles/battle_screens.h"
#include "morva/morva-kit-rpg/battles/battle_start.h"
#include "morva/morva-kit-rpg/events/run/event_step.h"
#include "morva/morva-kit-rpg/events/run/page_start.h"
#include "morva/morva-kit-rpg/menus/menu_replies.h"
#include "morva/morva-kit-rpg/screen/messages.h"
#include "morva/morva-kit-rpg/state/kit_state.h"

namespace dravo::game {
namespace {

using namespace testing;
namespace kr = morva::kit_rpg;
namespace reply = net::ui_reply;
namespace rpg = morva::rpg;

GameHost rpg_host() {
    return build_ok(
        package_with_manifest("name = \"fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n"
                              "[blocks.rpg]\nversion = \"1\"\n"
                              "[[heroes]]\nid = \"ann\"\n[[enemies]]\nid = \"slime\"\nhp = 5\n"
                              "[[troops]]\nid = \"one\"\nmembers = [{ enemy = \"slime\" }]\n"));
}

struct Joined {
    GameHost host = rpg_host();
    PlayerKey key = 0;
    ScriptId player = 0;
    int budget_asks = 0;
    bool budget = true;

    Joined() {
        auto joined = join_player(host, {"Ann", ""});
        if (!joined) std::abort();
        std::tie(key, player) = *joined;
        host.allow_menu_pick = [this](morva::world::World&, ScriptId) {
            ++budget_asks;
            return budget;
        };
    }
    // The player's event waits on a text box.
    void open_text() {
        rpg::EventCommand text;
        text.kind = rpg::CommandKind::Text;
        kr::RunningEvent event = kr::new_running_event("m", "e", 0, {text}, false);
        ASSERT_TRUE(kr::run_event_step(host.world, player, event));
        kr::kit_state_mut(host.world).running[player] = std::move(event);
    }
    bool waiting() const {
        const auto& running = kr::kit_state(host.world)->running;
        return running.contains(player) &&
               std::holds_alternative<kr::event_wait::MenuAnswer>(running.at(player).wait);
    }
    std::size_t opens() const {
        std::size_t n = 0;
        for (const auto& [to, m] : kr::kit_state(host.world)->screens) {
            n += to == player && m.kind == kr::ScreenMessage::Kind::Open;
        }
        return n;
    }
};

TEST(RpgKitUi, MenuAnswersPayThePickBudgetAndKitRepliesDoNot) {
    Joined j;
    ASSERT_EQ(j.host.kits.size(), 1u);
    j.open_text();
    const net::UiReply next =
        reply::MenuPick{static_cast<std::uint32_t>(kr::kit_menu_owner), "next", "", 0};
    j.budget = false;
    handle_ui_reply(j.host, j.key, next);  // over the limit: dropped before the kit
    EXPECT_EQ(j.budget_asks, 1);
    EXPECT_TRUE(j.waiting());
    j.budget = true;
    handle_ui_reply(j.host, j.key, next);
    EXPECT_EQ(j.budget_asks, 2);
    EXPECT_FALSE(j.waiting());

    // A battle answer for a round that is not the current one has the screen sent again.
    j.budget = false;
    ASSERT_TRUE(kr::start_battle(j.host.world, j.player, "one", {}));
    kr::kit_state_mut(j.host.world).screens.clear();
    const auto round = kr::kit_state(j.host.world)->battles.at(j.player).battle.round;
    const auto answer = kr::encode_screen_answer({kr::ScreenAnswer::Kind::Round, round + 5, {}});
    for (const char* other : {"RPG", "Rpg", "rpg2", ""}) {
        handle_ui_reply(j.host, j.key, reply::KitReply{other, answer});
    }
    EXPECT_EQ(j.opens(), 0u);  // none of these reached the battle
    handle_ui_reply(j.host, j.key, reply::KitReply{"rpg", answer});
    EXPECT_EQ(j.opens(), 1u);
    EXPECT_EQ(j.budget_asks, 2);  // never asked for a kit reply
}

TEST(RpgKitUi, BattleScreensGoFirstAndAnAdmittedPlayerSeesWhatIsOpen) {
    Joined j;
    EXPECT_TRUE(kit_ui_state(j.host, j.key).empty());  // nothing open: nothing sent
    kr::kit_state_mut(j.host.world).ui.clear();
    kr::kit_state_mut(j.host.world).screens.clear();
    kr::queue_toast(j.host.world, j.player, "Your bag is full");
    kr::queue_battle_screen(j.host.world, j.player, kr::close_screen());
    const auto sent = kit_ui_messages(j.host);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].first, j.key);
    EXPECT_TRUE(std::holds_alternative<net::ui::kind::KitView>(sent[0].second));
    EXPECT_EQ(sent[1].second, (net::UiMessageDto{net::ui::kind::Toast{"Your bag is full", ""}}));
    EXPECT_TRUE(kit_ui_messages(j.host).empty());

    ASSERT_TRUE(kr::start_battle(j.host.world, j.player, "one", {}));
    const auto shown = kit_ui_state(j.host, j.key);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(std::get<net::ui::kind::KitView>(shown[0]).name, "rpg");
}

}  // namespace
}  // namespace dravo::game
