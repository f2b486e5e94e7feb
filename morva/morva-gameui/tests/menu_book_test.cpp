/*
 * Checks the book of open menus: how ids are handed out, which replies are accepted or refused,
 * how updates and closes behave, and how picks are rationed. Tests open menus with `open` and send
 * replies through `outcome`, which turns the answer into a short text to compare. Whole books are
 * compared before and after a refusal, so a stray change to any compared field shows up. Expected
 * ids such as 1, 2 and 3 depend on the order in which a test opens its menus.
 */
#include "morva/morva-gameui/menu_book.h"

#include <gtest/gtest.h>

#include "morva/morva-gameui/tests/fixtures.h"

namespace morva::gameui {
namespace {

using namespace testing;
using net::ui_reply::MenuClose;
using net::ui_reply::MenuPick;

constexpr std::uint32_t alice = 7, bob = 9;

// Returns the new menu's id. A refusal fails the test and gives 0, an id the book never hands out,
// so it cannot be mistaken for a real menu.
std::uint32_t open(MenuBook& book, std::uint32_t player, MenuSpec spec = confirm()) {
    auto opened = open_menu(book, player, "T", std::move(spec));
    EXPECT_TRUE(opened) << opened.error().message();
    return opened ? opened->menu : 0;
}

// Runs one reply and describes the result as "refused: ...", "closed 2" or "picked 2 yes". Each
// refusal also checks that the book did not change, so tests using this helper need no check of
// their own for that.
std::string outcome(MenuBook& book, std::uint32_t player, const UiReply& reply,
                    std::uint32_t tick = 0) {
    // A full copy has to be taken before the call, since the reply may change the book in place.
    const MenuBook before = book;
    auto answer = handle_menu_reply(book, player, reply, tick);
    if (!answer) {
        // A refused pick may only have refilled the budget; nothing else moves.
        MenuBook after = book;
        // Puts the old budgets into a copy, so the comparison ignores them while the caller's book
        // keeps its refilled ones.
        after.pick_budgets = before.pick_budgets;
        EXPECT_EQ(after, before) << answer.error().message();
        return "refused: " + answer.error().message();
    }
    if (const auto* closed = std::get_if<menu_reply::Closed>(&*answer)) {
        return "closed " + std::to_string(closed->menu);
    }
    const auto& picked = std::get<menu_reply::Picked>(*answer);
    // Each kind of pick carries different fields, so the text is chosen by the pick's type when
    // compiled; a branch for another type would not compile with fields it lacks.
    return std::visit(
        [&](const auto& p) -> std::string {
            using T = std::decay_t<decltype(p)>;
            std::string head = "picked " + std::to_string(picked.menu) + " ";
            if constexpr (std::is_same_v<T, pick::ItemAction>)
                return head + p.item + "/" + p.action;
            if constexpr (std::is_same_v<T, pick::ItemQuantity>) {
                return head + p.item + " x" + std::to_string(p.quantity);
            }
            if constexpr (std::is_same_v<T, pick::Id>) return head + p.id;
            if constexpr (std::is_same_v<T, pick::Answer>) return head + (p.yes ? "yes" : "no");
        },
        picked.pick);
}

TEST(MenuBook, NinthMenuIsRefusedAndIdsGrowAcrossPlayers) {
    MenuBook book = new_menu_book(30);
    EXPECT_EQ(open(book, alice), 1u);
    EXPECT_EQ(open(book, bob), 2u);
    // Alice already holds menu 1, and seven more bring her to the limit of 8. Bob's menu does not
    // count towards it.
    for (int i = 0; i < 7; ++i) open(book, alice);
    const MenuBook before = book;
    auto ninth = open_menu(book, alice, "T", confirm());
    ASSERT_FALSE(ninth);
    EXPECT_EQ(ninth.error().message(), "8 menus are already open");
    // Equality also covers `next_id`, so a refused open must not use up an id.
    EXPECT_EQ(book, before);
    auto bad = open_menu(book, bob, std::string(2049, 't'), confirm());
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message(), "title is 2049 bytes; a text field holds at most 2048");
    EXPECT_EQ(book, before);
}

TEST(MenuBook, IdsStopBeforeTheEngineMenus) {
    MenuBook book = new_menu_book(30);
    // This is the last id below `share_menu_id`, the lowest of the engine ids at the top of the
    // range. One menu can take it, and the next open has nothing left.
    book.next_id = 0xFFFFFFFA;
    EXPECT_EQ(open(book, alice), 0xFFFFFFFAu);
    auto past = open_menu(book, alice, "T", confirm());
    ASSERT_FALSE(past);
    EXPECT_EQ(past.error().message(), "no menu ids are left");
    EXPECT_EQ(book.open_menus[alice].size(), 1u);
}

TEST(MenuBook, TopMenuOptionalMenusAndState) {
    MenuBook book = new_menu_book(30);
    // Menu 2 is opened last and is therefore on top, so a pick on menu 1 is refused while 2 is
    // open.
    const auto a = open(book, alice), b = open(book, alice);
    EXPECT_EQ(outcome(book, alice, MenuPick{a, "yes", "", 0}),
              "refused: menu 1 is not the top menu");
    EXPECT_EQ(outcome(book, alice, MenuPick{b, "yes", "", 0}), "picked 2 yes");
    auto c = open_optional_menu(book, alice, "C", confirm());
    ASSERT_TRUE(c);
    // The optional menu is stored at position 0, beneath the two menus opened earlier, so it does
    // not become the top menu.
    EXPECT_EQ(c->message, UiMessage(ui::kind::OpenOptional{book.open_menus[alice][0]}));
    // An optional menu takes picks although it is not on top, unlike menu 1 above.
    EXPECT_EQ(outcome(book, alice, MenuPick{c->menu, "no", "", 0}), "picked 3 no");
    // The state lists menus from bottom to top, and the optional one is sent again as
    // `OpenOptional`, not as a plain `Open`.
    const auto state = menu_state_for_player(book, alice);
    ASSERT_EQ(state.size(), 3u);
    EXPECT_EQ(std::get<ui::kind::OpenOptional>(state[0]).menu.menu, c->menu);
    EXPECT_EQ(std::get<ui::kind::Open>(state[1]).menu.menu, a);
    EXPECT_EQ(std::get<ui::kind::Open>(state[2]).menu.menu, b);
}

TEST(MenuBook, PicksByKind) {
    MenuBook book = new_menu_book(30);
    body::Inventory inv;
    inv.items.push_back(ui::InventoryItem{"sword"});
    inv.items[0].actions = {ui::Action{"equip", "Equip"}};
    ui::ShopItem locked = shop_item("gem");
    locked.locked = "Level 5";
    ui::ShopItem owned = shop_item("hat");
    owned.owned = true;
    body::List list;
    // The fourth value decides whether a row can be picked. A pick on `r2` is refused with the
    // same words as an id that does not exist.
    list.rows = {ui::Row{"r1", "", {}, true}, ui::Row{"r2", "", {}, false}};
    list.tabs = {ui::Tab{"week", "Week"}};
    body::Panel panel;
    panel.items = {ui::panel_item::Text{"hi"}, ui::panel_item::Button{"ok", "OK"}};
    body::Crafting crafting;
    crafting.recipes.push_back(ui::Recipe{"axe", "", "", "", {}, {}, 4});
    body::Choice choice;
    choice.cards = {ui::Card{"c1"}, ui::Card{"c2"}};
    body::Dialog dialog;
    dialog.replies = {ui::Reply{"bye", "Bye"}};

    struct Case {
        MenuSpec spec;
        std::string id, action;
        std::uint32_t quantity;
        std::string expected;
    };
    // Quantity 0 counts as 1 for shop items. Without stacking the most is 1, so 2 is refused; with
    // stacking and a maximum of 5, 5 passes and 6 does not. An owned item is refused in a plain
    // shop but can be bought again in a stacking one. The recipe's last value, 4, is its limit.
    const std::vector<Case> cases = {
        {inv, "sword", "equip", 0, "picked {} sword/equip"},
        {inv, "sword", "sell", 0, "refused: sword has no action \"sell\""},
        {inv, "shield", "equip", 0, "refused: \"shield\" is not in the menu"},
        {shop({shop_item("a")}), "a", "", 0, "picked {} a x1"},
        {shop({shop_item("a")}), "a", "", 1, "picked {} a x1"},
        {shop({shop_item("a")}), "a", "", 2, "refused: quantity 2 is over its 1"},
        {shop({shop_item("a", 5)}, true), "a", "", 5, "picked {} a x5"},
        {shop({shop_item("a", 5)}, true), "a", "", 6, "refused: quantity 6 is over its 5"},
        {shop({locked}), "gem", "", 0, "refused: gem is locked"},
        {shop({owned}), "hat", "", 0, "refused: hat is already owned"},
        {shop({owned}, true), "hat", "", 1, "picked {} hat x1"},
        {crafting, "axe", "", 4, "picked {} axe x4"},
        {crafting, "axe", "", 5, "refused: quantity 5 is over its 4"},
        {choice, "c2", "", 0, "picked {} c2"},
        {dialog, "bye", "", 0, "picked {} bye"},
        {list, "r1", "", 0, "picked {} r1"},
        {list, "r2", "", 0, "refused: \"r2\" is not in the menu"},
        {list, "week", "", 0, "picked {} week"},
        {confirm(), "Yes", "", 0, "refused: \"Yes\" is not in the menu"},
        {panel, "ok", "", 0, "picked {} ok"},
        {panel, "hi", "", 0, "refused: \"hi\" is not in the menu"},
    };
    std::uint32_t tick = 0;
    for (const auto& c : cases) {
        tick += 10;  // a fresh pick budget for every case
        const auto id = open(book, alice, c.spec);
        std::string expected = c.expected;
        // The id is known once the menu is open, so it replaces the `{}` in the expected text.
        // Refusal texts have no placeholder and stay as written.
        if (auto at = expected.find("{}"); at != std::string::npos) {
            expected.replace(at, 2, std::to_string(id));
        }
        EXPECT_EQ(outcome(book, alice, MenuPick{id, c.id, c.action, c.quantity}, tick), expected);
        // Picking leaves the menu open. Without this close the loop would run into the limit of 8
        // menus before its cases were done.
        close_menu(book, alice, id);
    }
}

TEST(MenuBook, ClosesAndOtherReplies) {
    MenuBook book = new_menu_book(30);
    EXPECT_EQ(outcome(book, alice, MenuPick{1, "yes", "", 0}), "refused: no menu is open");
    body::Choice required;
    required.required = true;
    required.cards = {ui::Card{"c1"}, ui::Card{"c2"}};
    const auto a = open(book, alice, required);
    // The player cannot dismiss a required choice, but the direct `close_menu` call further down
    // removes it.
    EXPECT_EQ(outcome(book, alice, MenuClose{a}), "refused: a required choice needs a pick");
    EXPECT_EQ(outcome(book, alice, MenuClose{99}), "refused: menu 99 is not open");
    EXPECT_EQ(outcome(book, alice, net::ui_reply::Panel{"p", net::panel_event::Close{}}),
              "refused: a panel event is not a menu reply");
    EXPECT_EQ(outcome(book, alice, net::ui_reply::KitReply{"k", {}}),
              "refused: a kit's reply is not a menu reply");
    EXPECT_EQ(close_menu(book, alice, a), UiMessage(ui::kind::Close{a}));
    const auto b = open(book, alice);
    EXPECT_EQ(outcome(book, alice, MenuClose{b}), "closed " + std::to_string(b));
    // The player's own close already took the menu out, so a second close has no message to send.
    EXPECT_EQ(close_menu(book, alice, b), std::nullopt);
    auto update = update_menu(book, alice, b, "T", confirm());
    // Updating a closed menu is not an error: the call succeeds and holds no message. The outer
    // result tells refusal from success, the inner one whether there is something to send.
    ASSERT_TRUE(update);
    EXPECT_EQ(*update, std::nullopt);
}

TEST(MenuBook, UpdateKeepsPlaceAndRefusalKeepsMenu) {
    MenuBook book = new_menu_book(30);
    const auto a = open(book, alice), b = open(book, alice);
    auto updated = update_menu(book, alice, a, "New", shop({shop_item("x")}));
    ASSERT_TRUE(updated && *updated);
    // Menu 1 keeps position 0 beneath menu 2, so an update does not bring a menu to the top.
    EXPECT_EQ(book.open_menus[alice][0].title, "New");
    EXPECT_EQ(book.open_menus[alice][1].menu, b);
    const MenuBook before = book;
    auto refused = update_menu(book, alice, a, std::string(3000, 't'), confirm());
    ASSERT_FALSE(refused);
    EXPECT_EQ(book, before);
}

TEST(MenuBook, PickBudgetBurstAndRefill) {
    MenuBook book = new_menu_book(30);
    const auto id = open(book, alice);
    const MenuPick yes{id, "yes", "", 0};
    // Ten picks at the same tick use up the full burst. A pick does not close the menu, so the
    // same one can be repeated.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(outcome(book, alice, yes, 100), "picked 1 yes") << i;
    EXPECT_EQ(outcome(book, alice, yes, 100), "refused: over 10 picks a second");
    // At 30 ticks a second and 10 picks a second, one pick comes back every 3 ticks. Ticks 101 and
    // 102 are too early after 100, and 103 allows exactly one.
    EXPECT_EQ(outcome(book, alice, yes, 101), "refused: over 10 picks a second");
    EXPECT_EQ(outcome(book, alice, yes, 102), "refused: over 10 picks a second");
    EXPECT_EQ(outcome(book, alice, yes, 103), "picked 1 yes");
    // A pick naming nothing costs nothing.
    const PickBudget budget = book.pick_budgets[alice];
    EXPECT_EQ(outcome(book, alice, MenuPick{id, "maybe", "", 0}, 103),
              "refused: \"maybe\" is not in the menu");
    EXPECT_EQ(book.pick_budgets[alice], budget);
    // A tick counter that moves backwards refills nothing.
    EXPECT_FALSE(allow_pick(book, alice, 50));
}

TEST(MenuBook, ForgetAndTakeAll) {
    MenuBook book = new_menu_book(0);
    // A tick rate of 0 is raised to 1.
    EXPECT_EQ(book.tick_rate, 1u);
    open(book, alice);
    ASSERT_TRUE(open_optional_menu(book, alice, "O", confirm()));
    open(book, bob);
    // Gives Alice a budget entry, so the later check that it is gone has something to prove.
    EXPECT_TRUE(allow_pick(book, alice, 0));
    forget_menu_player(book, alice);
    EXPECT_FALSE(book.open_menus.contains(alice));
    EXPECT_TRUE(book.optional_ids.empty());
    EXPECT_FALSE(book.pick_budgets.contains(alice));
    const auto closes = take_all_menus(book);
    ASSERT_EQ(closes.size(), 1u);
    // Alice had menus 1 and 2, so Bob's is menu 3 and is the one close left to send.
    EXPECT_EQ(closes[0], (std::pair<std::uint32_t, UiMessage>{bob, ui::kind::Close{3}}));
    EXPECT_TRUE(book.open_menus.empty());
    // Emptying the book does not restart the ids: the next menu is 4, not 1.
    EXPECT_EQ(open(book, bob), 4u);
}

}  // namespace
}  // namespace morva::gameui
