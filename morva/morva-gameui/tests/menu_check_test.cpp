/*
 * Checks the size and content limits of menus and the text form of a chance. `menu_cases` builds a
 * table of named menus with the refusal expected for each, and one loop runs them all through
 * `check_menu`. Most limits are probed close to their edge, and the exact refusal text is
 * compared, so rewording a message means changing the table too.
 */
#include "morva/morva-gameui/menu_check.h"

#include <gtest/gtest.h>

#include "morva/morva-gameui/tests/fixtures.h"

namespace morva::gameui {
namespace {

using namespace testing;

// An empty `refusal` means the menu must pass. The name is printed when a case fails.
struct MenuCase {
    const char* name;
    std::string title;
    MenuSpec spec;
    std::optional<std::string> refusal;
};

// The number after the letters keeps the ids distinct, so a large inventory does not trip over the
// rule against repeated ids.
body::Inventory inventory(std::size_t n, std::size_t id_bytes = 1) {
    body::Inventory m;
    for (std::size_t i = 0; i < n; ++i) {
        ui::InventoryItem item;
        item.id = std::string(id_bytes, 'a') + std::to_string(i);
        m.items.push_back(item);
    }
    return m;
}

body::Choice cards(std::size_t n) {
    body::Choice c;
    for (std::size_t i = 0; i < n; ++i) c.cards.push_back(ui::Card{"c" + std::to_string(i)});
    return c;
}

body::Dialog dialog_of(std::vector<std::string> labels) {
    body::Dialog d;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        d.replies.push_back(ui::Reply{"r" + std::to_string(i), labels[i]});
    }
    return d;
}

std::vector<MenuCase> menu_cases() {
    std::vector<MenuCase> cases;
    cases.push_back({"title_at_limit", std::string(2048, 't'), confirm(), std::nullopt});
    cases.push_back({"title_over", std::string(2049, 't'), confirm(),
                     "title is 2049 bytes; a text field holds at most 2048"});
    {
        body::Shop s;
        for (int i = 0; i < 201; ++i) s.items.push_back(shop_item("i" + std::to_string(i)));
        // The case holds its own copy of the shop. Removing one item afterwards turns 201 into 200
        // for the next case and leaves this one as it was.
        cases.push_back({"shop_201_items", "", s, "201 items; a menu holds at most 200"});
        s.items.pop_back();
        cases.push_back({"shop_200_items", "", s, std::nullopt});
    }
    cases.push_back({"one_card", "", cards(1), "1 cards; it takes 2 to 4"});
    cases.push_back({"four_cards", "", cards(4), std::nullopt});
    {
        auto m = inventory(1);
        m.items[0].id = std::string(65, 'x');
        cases.push_back({"id_65_bytes", "", m, "a item id must be 1 to 64 bytes"});
        m.items[0].id = "";
        cases.push_back({"id_empty", "", m, "a item id must be 1 to 64 bytes"});
        m.items[0].id = std::string(64, 'x');
        cases.push_back({"id_64_bytes", "", m, std::nullopt});
    }
    {
        // Rows and tabs are picked by the same kind of id, so one id in both lists would be
        // ambiguous; the check treats them as one set.
        body::List l;
        l.rows.push_back(ui::Row{"a", "", {}, true});
        l.tabs.push_back(ui::Tab{"a", "A"});
        cases.push_back({"row_and_tab_share_id", "", l, "row id \"a\" is used twice"});
    }
    {
        // Each label may reach 2048 bytes by itself. The four add up to 8192 bytes, well below the
        // limit for the whole menu.
        body::Dialog d = dialog_of({std::string(2048, 'a'), std::string(2048, 'b'),
                                    std::string(2048, 'c'), std::string(2048, 'd')});
        cases.push_back({"dialog_labels_at_text_limit", "", d, std::nullopt});
    }
    {
        // 24 one-byte ids and descriptions of 23 x 2048 + 2024 bytes: 49152 bytes in all.
        body::Shop s;
        for (char c = 'a'; c < 'a' + 24; ++c) {
            // One-letter ids from `a` to `x` add exactly 24 bytes, and the last description is
            // shorter so that the sum lands on the limit.
            auto item = shop_item(std::string(1, c));
            item.description = std::string(c == 'a' + 23 ? 2024 : 2048, 'd');
            s.items.push_back(item);
        }
        cases.push_back({"total_at_limit", "", s, std::nullopt});
        // This one character takes two bytes in UTF-8, so the total goes from 49152 to 49154. It
        // shows that menu text is counted in bytes and not in characters.
        s.items.back().description += "é";
        cases.push_back({"total_over", "", s, "the menu holds 49154 bytes of text; at most 49152"});
        // One plain letter more than the 2024 that fit gives 49153, the smallest total that is
        // refused.
        s.items.back().description = std::string(2025, 'd');
        cases.push_back(
            {"total_one_over", "", s, "the menu holds 49153 bytes of text; at most 49152"});
    }
    {
        // This menu breaks two rules, with 300 items and a title of 3000 bytes. The title is
        // checked first, so its refusal is the one returned.
        auto m = inventory(300);
        cases.push_back({"first_rule_decides", std::string(3000, 't'), m,
                         "title is 3000 bytes; a text field holds at most 2048"});
    }
    {
        body::Shop s;
        s.odds.push_back(ui::OddsEntry{"egg", "", 0, 100});
        cases.push_back({"chance_100", "", s, std::nullopt});
        s.odds[0].chance = 100.5f;
        cases.push_back({"chance_over", "", s, "a chance of 100.5 is not 0 to 100"});
        // Every comparison with NaN is false, so a check written as "below 0 or above 100" would
        // let it through. This case makes sure it is refused.
        s.odds[0].chance = std::numeric_limits<float>::quiet_NaN();
        cases.push_back({"chance_nan", "", s, "a chance of NaN is not 0 to 100"});
    }
    {
        auto m = inventory(1);
        m.items[0].actions = {ui::Action{"use", "Use"}, ui::Action{"use", "Again"}};
        cases.push_back({"action_twice", "", m, "action id \"use\" is used twice"});
        m.items[0].actions = {ui::Action{"use", std::string(2049, 'l')}};
        cases.push_back(
            {"action_label", "", m, "action label is 2049 bytes; a text field holds at most 2048"});
    }
    {
        body::Crafting c;
        ui::Recipe r;
        r.id = "r";
        // Nine ingredients with nothing filled in: their number is what gets refused.
        r.ingredients.resize(9);
        c.recipes.push_back(r);
        cases.push_back({"nine_ingredients", "", c, "9 ingredients; a menu holds at most 8"});
    }
    {
        body::Panel p;
        p.items = {ui::panel_item::Button{"b", "B"}, ui::panel_item::Button{"b", "C"}};
        cases.push_back({"panel_button_twice", "", p, "button id \"b\" is used twice"});
        // The image's string falls under the common text limit, and the refusal calls it "text".
        p.items = {ui::panel_item::Image{std::string(2049, 'i')}};
        cases.push_back(
            {"panel_image_is_text", "", p, "text is 2049 bytes; a text field holds at most 2048"});
    }
    {
        body::List l;
        // The pinned row has no id and cannot be picked, but the limit of 4 cells still applies to
        // it.
        l.pinned = ui::Row{"", "", {"a", "b", "c", "d", "e"}, false};
        cases.push_back({"pinned_row_cells", "", l, "5 cells in a row; a menu holds at most 4"});
    }
    return cases;
}

TEST(MenuCheck, Limits) {
    for (const auto& c : menu_cases()) {
        EXPECT_EQ(check_menu(c.title, c.spec), c.refusal) << c.name;
    }
}

TEST(MenuCheck, ChanceText) {
    // At most two decimals are shown and trailing zeros are dropped, so 33.333 gives 33.33% and 10
    // gives 10%. A chance of 0.004 would round to 0, so it is shown as below 0.01% to keep it
    // apart from a true 0%.
    const std::vector<std::pair<float, std::string>> cases = {{12.5f, "12.5%"},    {10, "10%"},
                                                              {33.333f, "33.33%"}, {0, "0%"},
                                                              {0.004f, "<0.01%"},  {100, "100%"}};
    for (const auto& [chance, text] : cases) EXPECT_EQ(format_chance(chance), text) << chance;
}

}  // namespace
}  // namespace morva::gameui
