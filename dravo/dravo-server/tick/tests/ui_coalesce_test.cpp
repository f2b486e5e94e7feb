// Thinning one tick's UI messages: what a later message of the same player's tick replaces
// is left out, notices are bounded per player, everything else goes in order.

#include "dravo/dravo-server/tick/ui_coalesce.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace dravo::server {
namespace {

namespace kind = net::ui::kind;
using PlayerUi = TickUi;

// The builders from here to close() each make one player-and-message pair, so a case below reads
// as a list of calls in sending order.
PlayerUi banner(std::uint32_t player, std::string text) {
    return {player, kind::Banner{std::move(text)}};
}
PlayerUi toast(std::uint32_t player, int n) {
    return {player, kind::Toast{"toast " + std::to_string(n), "star"}};
}
PlayerUi share(std::uint32_t player) { return {player, kind::Share{1, "run", 5}}; }
PlayerUi theme(std::uint32_t player, std::uint8_t red) {
    return {player, kind::Theme{std::array<std::uint8_t, 3>{red, 0, 0}}};
}
// The body is an empty list because only the menu number decides which updates are thinned; the
// title just tells updates apart.
net::ui::MenuDto menu(std::uint32_t id, std::string title) {
    return {id, std::move(title), net::ui::menu_body::List{}};
}
PlayerUi open(std::uint32_t player, std::uint32_t id) {
    return {player, kind::Open{menu(id, "o")}};
}
PlayerUi update(std::uint32_t player, std::uint32_t id, std::string title) {
    return {player, kind::Update{menu(id, std::move(title))}};
}
PlayerUi close(std::uint32_t player, std::uint32_t id) { return {player, kind::Close{id}}; }

// Each case pairs a tick's messages with one flag per message. Since ui_to_send judges from the
// end, the flags are easiest to check from right to left.
TEST(UiToSend, LaterMessagesReplaceEarlierOnesOfTheSamePlayerOnly) {
    struct Case {
        std::string name;
        std::vector<PlayerUi> ui;
        std::vector<bool> send;
    };
    // In the close and reopen case, walking back from the end, update "c" marks menu 7 as updated
    // later, the open clears that mark so "b" goes, and the close clears it again so "a" goes.
    // Without the clearing, only "c" would be sent.
    const Case cases[] = {
        {"the last banner stands for the ones before it",
         {banner(1, "Level 2!"), banner(1, "Level 3!"), banner(1, "Level 4!")},
         {false, false, true}},
        {"another player's banner is its own",
         {banner(1, "a"), banner(2, "b"), toast(1, 0), banner(2, "c")},
         {true, false, true, true}},
        {"the last theme stands", {theme(1, 10), toast(1, 0), theme(1, 20)}, {false, true, true}},
        {"a menu updated again is sent its last update",
         {open(1, 7), update(1, 7, "a"), update(1, 8, "x"), update(1, 7, "b")},
         {true, false, true, true}},
        {"an update before a close or a new open still goes",
         {update(1, 7, "a"), close(1, 7), update(1, 7, "b"), open(1, 7), update(1, 7, "c")},
         {true, true, true, true, true}},
        {"another player's update of the same menu number is its own",
         {update(1, 7, "a"), update(2, 7, "b")},
         {true, true}},
        {"open, close and banners keep their order",
         {open(1, 3), banner(1, "a"), close(1, 3)},
         {true, true, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(ui_to_send(c.ui), c.send) << c.name;
}

// Player 1 gets 30 toasts and 3 shares, player 2 gets 30 toasts, and the two are interleaved so
// that a bound shared between players would fail the counts.
TEST(UiToSend, OnePlayersTickSendsItsLastNoticesUpToTheBound) {
    std::vector<PlayerUi> ui;
    for (int n = 0; n < 30; ++n) {
        ui.push_back(toast(1, n));
        // Shares fall after toasts 0, 10 and 20. They use the same bound as toasts, so player 1's
        // 16 are toasts 15 to 29 and the share after toast 20.
        if (n % 10 == 0) ui.push_back(share(1));
        ui.push_back(toast(2, n));
    }
    ui.push_back(banner(1, "done"));
    const std::vector<bool> send = ui_to_send(ui);
    // Stops the test here on a mismatch, since the loops below index both vectors with the same
    // position.
    ASSERT_EQ(send.size(), ui.size());
    std::size_t sent_1 = 0, sent_2 = 0;
    std::size_t first_sent_1 = ui.size();
    for (std::size_t at = 0; at < ui.size(); ++at) {
        if (!send[at]) continue;
        // The closing banner is sent but is no notice; counting it would make 17 for player 1.
        if (ui[at].first == 1 && !std::holds_alternative<kind::Banner>(ui[at].second)) {
            ++sent_1;
            first_sent_1 = std::min(first_sent_1, at);
        }
        if (ui[at].first == 2) ++sent_2;
    }
    EXPECT_EQ(sent_1, notices_per_tick);
    EXPECT_EQ(sent_2, notices_per_tick);
    EXPECT_TRUE(send.back());
    // The ones that go are the last: every notice of player 1 after the first one sent goes.
    for (std::size_t at = first_sent_1; at < ui.size(); ++at) {
        if (ui[at].first == 1) {
            EXPECT_TRUE(send[at]) << at;
        }
    }
}

}  // namespace
}  // namespace dravo::server
