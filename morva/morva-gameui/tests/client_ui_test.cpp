/*
 * Checks how the client's UI model reacts to messages: where a menu's cursor lands after an
 * update, which menus count as opened from another, and when a panel's held slot and focus are
 * dropped. The model tests feed messages one after another into a single `ClientUi`, so each
 * expectation rests on the messages before it. The cursor, pick and panel-change tests call their
 * functions directly on small values.
 */
#include "morva/morva-gameui/client_ui.h"

#include <gtest/gtest.h>

#include "morva/morva-gameui/panel_ops.h"
#include "morva/morva-gameui/tests/fixtures.h"

namespace morva::gameui {
namespace {

using namespace testing;

// Gives every item the same action ids, `a0`, `a1` and so on, so a cursor case can vary the items
// and the number of actions separately.
OpenMenu inventory_menu(std::uint32_t id, std::vector<std::string> items, std::size_t actions = 0) {
    body::Inventory m;
    for (auto& item : items) {
        ui::InventoryItem entry;
        entry.id = item;
        for (std::size_t i = 0; i < actions; ++i) {
            entry.actions.push_back(ui::Action{"a" + std::to_string(i), ""});
        }
        m.items.push_back(entry);
    }
    return OpenMenu{id, "Bag", m};
}

// In a view the first number is the entry's position, the second its action and the third the
// quantity. With `c` selected at 2 and then removed, the position falls back to 1, the last entry
// left, and the action to 0. With `z` put in front, `b` moves from 1 to 2 and keeps its action.
TEST(ClientUi, CursorFollowsItsEntry) {
    struct Case {
        const char* name;
        OpenMenu old_menu;
        MenuView old_view;
        OpenMenu new_menu;
        MenuView expected;
    };
    // Quantity 5 drops to 3 when the maximum falls from 9 to 3, and to 1 when stacking is turned
    // off. A quantity of 0 is raised to 1 even though the menu stays the same.
    const auto stack_shop = [](std::uint32_t max, bool stack) {
        return OpenMenu{1, "", shop({shop_item("a", max), shop_item("b", max)}, stack)};
    };
    const std::vector<Case> cases = {
        {"selected_removed",
         inventory_menu(1, {"a", "b", "c"}, 2),
         {2, 1, 1},
         inventory_menu(1, {"a", "b"}, 2),
         {1, 0, 1}},
        {"inserted_before",
         inventory_menu(1, {"a", "b"}, 2),
         {1, 1, 1},
         inventory_menu(1, {"z", "a", "b"}, 2),
         {2, 1, 1}},
        {"fewer_actions",
         inventory_menu(1, {"a"}, 3),
         {0, 2, 1},
         inventory_menu(1, {"a"}, 2),
         {0, 0, 1}},
        {"emptied", inventory_menu(1, {"a", "b"}), {1, 0, 1}, inventory_menu(1, {}), {0, 0, 1}},
        {"shop_max_drops", stack_shop(9, true), {0, 0, 5}, stack_shop(3, true), {0, 0, 3}},
        {"shop_without_stack", stack_shop(9, true), {0, 0, 5}, stack_shop(9, false), {0, 0, 1}},
        {"quantity_zero", stack_shop(9, true), {0, 0, 0}, stack_shop(9, true), {0, 0, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keep_menu_cursor(c.old_menu, c.old_view, c.new_menu), c.expected) << c.name;
    }
}

TEST(ClientUi, PickableIds) {
    body::List list;
    list.rows = {ui::Row{"r1"}, ui::Row{"r2"}};
    list.tabs = {ui::Tab{"t", "T"}};
    body::Panel panel;
    panel.items = {ui::panel_item::Text{"x"}, ui::panel_item::Button{"ok", "OK"}};
    using Ids = std::vector<std::string>;
    // Rows come before tabs in the result, and the panel's text item adds nothing because it
    // cannot be picked.
    EXPECT_EQ(pickable_ids(OpenMenu{1, "", list}), (Ids{"r1", "r2", "t"}));
    EXPECT_EQ(pickable_ids(OpenMenu{1, "", confirm()}), (Ids{"yes", "no"}));
    EXPECT_EQ(pickable_ids(OpenMenu{1, "", panel}), Ids{"ok"});
}

TEST(ClientUi, MenusBackIdsAndTheme) {
    ClientUi model;
    client_apply_ui_message(model, ui::kind::Open{inventory_menu(1, {"a", "b"})});
    // Puts the cursor on `b`, so the later update that inserts `z` in front has to move it from 1
    // to 2.
    model.menus[0].second.index = 1;
    // A pick on menu 1 opens menu 2 from it: Back.
    model.pick = PickRecord{1, PickRecord::State::sent, 0, false};
    // The pick is still in the `sent` state when menu 2 arrives, so the menu is taken as its
    // result and the pick is marked used.
    client_apply_ui_message(model, ui::kind::Open{OpenMenu{2, "Shop", confirm()}});
    EXPECT_TRUE(model.back_ids.contains(2));
    EXPECT_TRUE(model.pick.used);
    client_apply_ui_message(model, ui::kind::OpenOptional{OpenMenu{3, "Later", confirm()}});
    EXPECT_FALSE(model.back_ids.contains(3));
    // An update of an open menu keeps its cursor; one of a menu not open is ignored.
    client_apply_ui_message(model, ui::kind::Update{inventory_menu(1, {"z", "a", "b"})});
    EXPECT_EQ(model.menus[0].second.index, 2u);
    client_apply_ui_message(model, ui::kind::Update{inventory_menu(8, {"a"})});
    EXPECT_EQ(model.menus.size(), 3u);
    // Open of a menu already open acts as an update.
    client_apply_ui_message(model, ui::kind::Open{OpenMenu{2, "Shop 2", confirm()}});
    EXPECT_EQ(model.menus.size(), 3u);
    EXPECT_EQ(model.menus[1].first.title, "Shop 2");
    client_apply_ui_message(model, ui::kind::Close{2});
    EXPECT_FALSE(model.back_ids.contains(2));
    // 77 is a Back id without an open menu. Closing it still clears the id, and menus 1 and 3 stay
    // open.
    model.back_ids.insert(77);
    client_apply_ui_message(model, ui::kind::Close{77});
    EXPECT_TRUE(model.back_ids.empty());
    EXPECT_EQ(model.menus.size(), 2u);
    // An answered pick counts for a new menu for fewer than 2 ticks.
    model.pick = PickRecord{3, PickRecord::State::answered, 10, false};
    // Tick 12 is exactly 2 after the answer at tick 10, the first tick at which the pick no longer
    // counts.
    model.tick = 12;
    client_apply_ui_message(model, ui::kind::Open{OpenMenu{4, "", confirm()}});
    EXPECT_FALSE(model.back_ids.contains(4));
    client_apply_ui_message(model, ui::kind::Theme{std::array<std::uint8_t, 3>{1, 2, 3}});
    EXPECT_EQ(model.accent, (std::array<std::uint8_t, 3>{1, 2, 3}));
}

TEST(ClientUi, ChangesSkipBadPathsAndKeepTheRest) {
    PanelElement root = column({text("a", "1"), text("b", "2")});
    const std::vector<PanelChange> changes = {
        ui::panel_change::Node{{5}, text("x", "lost")},
        ui::panel_change::Node{{1}, text("b", "3")},
        ui::panel_change::Node{{}, node("", ui::element::Row{4, 0, true})},
    };
    // Path `{5}` runs past the two children, which makes the result false, yet the two changes
    // after it are still applied.
    EXPECT_FALSE(apply_panel_ops(root, changes));
    EXPECT_EQ(std::get<ui::element::Text>(root.children[1].element).text, "3");
    EXPECT_TRUE(std::holds_alternative<ui::element::Row>(root.element));
    // The root's `Node` change turned the column into a row and carried no children, so the two it
    // had must survive.
    EXPECT_EQ(root.children.size(), 2u);
    PanelElement same = root;
    // An empty change list succeeds, since no path failed, and leaves the tree as it was.
    EXPECT_TRUE(apply_panel_ops(same, {}));
    EXPECT_EQ(same, root);
}

TEST(ClientUi, HeldSlotAndFocusSettle) {
    ClientUi model;
    // Place 5 is a sheet. The slot is child 0 and the button child 1, which is the path the later
    // change uses.
    PanelSpec sheet = panel("bag", column({slot("s", "item", {}), button("ok")}), 5);
    apply_panel_message(model, 0, sheet);
    model.held = PanelElementRef{"bag", 0, "s"};
    model.focus = PanelElementRef{"bag", 0, "ok"};
    // An overlay shown later does not take the focus from the sheet.
    apply_panel_message(model, 0, panel("hud", column({}), 0));
    EXPECT_TRUE(model.held && model.focus);
    // Another source's panel of the same id is a panel of its own.
    apply_panel_message(model, 1, ui::panel_op::Remove{"bag"});
    EXPECT_TRUE(model.held && model.focus);
    // Replaces the button with one whose fourth value is true, where the `button` builder gives
    // false. That ends the focus on `ok`, while the slot held from the same panel stays held.
    apply_panel_message(
        model, 0,
        ui::panel_op::Change{
            "bag",
            {ui::panel_change::Node{
                {1}, node("ok", ui::element::Button{"OK", "", 0, true, std::nullopt})}}});
    EXPECT_TRUE(model.held);
    EXPECT_FALSE(model.focus);
    apply_panel_message(model, 0, ui::panel_op::Remove{"bag"});
    // Removing the panel that owns the held slot lets go of it. The overlay `hud` is the one panel
    // left.
    EXPECT_FALSE(model.held);
    EXPECT_EQ(model.panels.size(), 1u);
}

TEST(ClientUi, TutorialCardPick) {
    // The card's answer is an ordinary menu pick under the tutorial's engine menu id, with no
    // action and quantity 0.
    EXPECT_EQ(tutorial_card_pick("next"),
              UiReply(net::ui_reply::MenuPick{0xFFFFFFFE, "next", "", 0}));
}

}  // namespace
}  // namespace morva::gameui
