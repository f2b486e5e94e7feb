// A role-playing game's open screens on a rejoin: a player whose connection dropped while a map
// event's text box was open takes its held seat back and is sent that box again with the rest
// of its UI; once the box is answered, a rejoin brings no kit screen back.
#include <gtest/gtest.h>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tests/game_fixture.h"
#include "dravo/dravo-game/tick.h"

namespace dravo::game {
namespace {

using namespace testing;
namespace ui = net::ui;

constexpr std::uint32_t kit_owner = static_cast<std::uint32_t>(-17);

// A yard whose sign greets every arrival with a text box.
GameHost yard_host() {
    Package package = package_with_manifest(
        "name = \"fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\nview = \"2d-top\"\n"
        "[blocks.rpg]\nversion = \"1\"\n[blocks.rpg.settings]\nstart_map = \"yard\"\n"
        "start_tile = [1, 1]\nencounter_steps = 0\n[[heroes]]\nid = \"fox\"\n");
    add_section_json(package, "maps", "yard", R"({"size": [4, 3],
      "tileset_refs": ["images/t.png"],
      "events": [{"id": "sign", "x": 3, "y": 2, "pages": [{"trigger": "enter",
        "commands": [{"cmd": "text", "speaker": "Sign", "text": "Welcome to the yard"}]}]}]})");
    return build_ok(std::move(package));
}

// The texts of the kit's text boxes among `messages`.
std::vector<std::string> kit_boxes(const std::vector<net::UiMessageDto>& messages) {
    std::vector<std::string> texts;
    for (const auto& message : messages) {
        const auto* open = std::get_if<ui::kind::Open>(&message);
        if (!open || open->menu.menu != kit_owner) continue;
        if (const auto* dialog = std::get_if<ui::menu_body::Dialog>(&open->menu.body)) {
            texts.push_back(dialog->speaker + ": " + dialog->text);
        }
    }
    return texts;
}

// Ticks and gives the kit text boxes sent to `player`.
std::vector<std::string> tick_boxes(GameHost& host, PlayerKey player, int n = 4) {
    std::vector<net::UiMessageDto> sent;
    for (int i = 0; i < n; ++i) {
        TickOutput out = host_tick(host);
        EXPECT_TRUE(out.script_errors.empty());
        for (auto& [to, message] : out.ui) {
            if (to == player) sent.push_back(std::move(message));
        }
    }
    return kit_boxes(sent);
}

TEST(RpgRejoinUi, AReclaimedSeatIsSentTheOpenTextBoxAgain) {
    GameHost host = yard_host();
    const auto ann = join_player(host, {"Ann", "ann-token"});
    ASSERT_TRUE(ann);
    EXPECT_EQ(tick_boxes(host, ann->first), std::vector<std::string>{"Sign: Welcome to the yard"});

    // Away for a while: the box stays open and waits; nothing new is sent.
    hold_seat(host, ann->first);
    EXPECT_EQ(tick_boxes(host, ann->first, 10), std::vector<std::string>{});
    const auto back = join_player(host, {"Ann", "ann-token"});
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, *ann);
    EXPECT_EQ(kit_boxes(ui_state_for_rejoin(host, back->first)),
              std::vector<std::string>{"Sign: Welcome to the yard"});

    // Answered, the box closes and a later rejoin brings nothing of the kit's back.
    handle_ui_reply(host, back->first, net::UiReply{net::ui_reply::MenuPick{kit_owner, "next", "", 0}});
    EXPECT_EQ(tick_boxes(host, back->first), std::vector<std::string>{});
    hold_seat(host, back->first);
    ASSERT_TRUE(join_player(host, {"Ann", "ann-token"}));
    EXPECT_EQ(kit_boxes(ui_state_for_rejoin(host, back->first)), std::vector<std::string>{});
}

}  // namespace
}  // namespace dravo::game
