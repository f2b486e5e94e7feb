/*
 * Measures a menu against the size, count and id rules and reports the first one it breaks.
 * check_menu feeds the title and then the body to a Walk, through the walk overload for that
 * body's kind, and finish adds the test of the total. Once a refusal is set, the later Walk steps
 * do nothing, so the overloads need no error handling and their order of calls decides which
 * refusal is reported. The id groups hold views into the menu, which must stay unchanged during
 * the walk. format_chance stands apart and only makes display text.
 */
#include "morva/morva-gameui/menu_check.h"

#include <fmt/format.h>

#include <cmath>
#include <string_view>
#include <unordered_set>

#include "lib/base/number_text.h"
#include "lib/base/text.h"

namespace morva::gameui {
namespace {

// The walk's running state: the text total and the first refusal met.
class Walk {
  public:
    bool failed() const { return refusal_.has_value(); }

    // Sizes are bytes, so non-ASCII characters count more than once. An empty text passes, and so
    // does one of exactly 2048 bytes.
    void text(std::string_view label, std::string_view text) {
        if (failed()) return;
        total_ += text.size();
        if (text.size() > menu_text_limit) {
            refusal_ = fmt::format("{} is {} bytes; a text field holds at most {}", label,
                                   text.size(), menu_text_limit);
        }
    }

    // Both ends are allowed. With a least of 0 only the upper end can fail, which gives the
    // shorter wording: 201 items reads "201 items; a menu holds at most 200", and 5 cards reads "5
    // cards; it takes 2 to 4".
    void count(std::size_t n, std::string_view label, std::size_t least, std::size_t most) {
        if (failed() || (n >= least && n <= most)) return;
        if (least == 0) {
            refusal_ = fmt::format("{} {}; a menu holds at most {}", n, label, most);
        } else {
            refusal_ = fmt::format("{} {}; it takes {} to {}", n, label, least, most);
        }
    }

    // One id of a group: its bytes join the total; 1 to 64 bytes and unique in the group.
    void id(std::string_view label, std::string_view id,
            std::unordered_set<std::string_view>& group) {
        // The group stores the view itself, not a copy, so the text behind it must outlive the
        // group.
        if (failed()) return;
        total_ += id.size();
        if (id.empty() || id.size() > menu_id_limit) {
            refusal_ = fmt::format("a {} id must be 1 to {} bytes", label, menu_id_limit);
        } else if (!group.insert(id).second) {
            refusal_ = fmt::format("{} id {} is used twice", label, base::quoted(id));
        }
    }

    // Each call starts a new group, so ids are unique within one list only: two items may both
    // have an action "use". Get must return a view into the entry; the view of a temporary string
    // would dangle in the group.
    template <class Range, class Get>
    void ids(std::string_view label, const Range& entries, Get get) {
        std::unordered_set<std::string_view> group;
        for (const auto& entry : entries) id(label, get(entry), group);
    }

    void chance(float value) {
        if (failed()) return;
        // Written as a negated range so that NaN, for which every comparison is false, is refused
        // too.
        if (!(value >= 0 && value <= 100)) {
            refusal_ = fmt::format("a chance of {} is not 0 to 100", base::number_text_f32(value));
        }
    }

    std::optional<std::string> finish() {
        // The total is judged after the whole walk, so a broken field rule is reported ahead of
        // it. Exactly 49152 bytes still passes.
        if (!failed() && total_ > menu_total_limit) {
            refusal_ = fmt::format("the menu holds {} bytes of text; at most {}", total_,
                                   menu_total_limit);
        }
        return refusal_;
    }

  private:
    std::size_t total_ = 0;
    std::optional<std::string> refusal_;
};

void walk(Walk& w, const ui::menu_body::Inventory& m) {
    w.count(m.items.size(), "items", 0, 200);
    w.ids("item", m.items, [](const ui::InventoryItem& i) -> std::string_view { return i.id; });
    for (const auto& item : m.items) {
        w.text("name", item.name);
        w.text("icon", item.icon);
        w.text("description", item.description);
        w.text("badge", item.badge);
        // Called once per item, which gives each item its own group of action ids. Actions have no
        // count limit of their own, but each id takes at least one byte of the menu's total.
        w.ids("action", item.actions, [](const ui::Action& a) -> std::string_view { return a.id; });
        for (const auto& action : item.actions) w.text("action label", action.label);
    }
}

void walk(Walk& w, const ui::menu_body::Shop& m) {
    w.text("currency", m.currency);
    w.count(m.items.size(), "items", 0, 200);
    w.ids("item", m.items, [](const ui::ShopItem& i) -> std::string_view { return i.id; });
    for (const auto& item : m.items) {
        w.text("name", item.name);
        w.text("icon", item.icon);
        w.text("description", item.description);
        w.text("locked", item.locked);
    }
    w.count(m.odds.size(), "odds", 0, 64);
    for (const auto& odds : m.odds) {
        w.text("name", odds.name);
        w.text("icon", odds.icon);
        // Each chance is tested by itself; the sum of the odds is not compared with 100.
        w.chance(odds.chance);
    }
}

// Serves both the inputs and the output of a recipe. The item goes through text rather than id, so
// it may repeat, as when two recipes use the same ingredient.
void walk_ingredient(Walk& w, const ui::Ingredient& i) {
    w.text("item", i.item);
    w.text("name", i.name);
    w.text("icon", i.icon);
}

void walk(Walk& w, const ui::menu_body::Crafting& m) {
    w.count(m.recipes.size(), "recipes", 0, 200);
    w.ids("recipe", m.recipes, [](const ui::Recipe& r) -> std::string_view { return r.id; });
    for (const auto& recipe : m.recipes) {
        w.text("name", recipe.name);
        w.text("icon", recipe.icon);
        w.text("description", recipe.description);
        w.count(recipe.ingredients.size(), "ingredients", 0, 8);
        for (const auto& ingredient : recipe.ingredients) walk_ingredient(w, ingredient);
        walk_ingredient(w, recipe.output);
    }
}

void walk(Walk& w, const ui::menu_body::Choice& m) {
    // The only count here with a lower bound above zero: a choice of one card is refused.
    w.count(m.cards.size(), "cards", 2, 4);
    w.ids("card", m.cards, [](const ui::Card& c) -> std::string_view { return c.id; });
    for (const auto& card : m.cards) {
        w.text("title", card.title);
        w.text("icon", card.icon);
        w.text("description", card.description);
    }
}

void walk(Walk& w, const ui::menu_body::Dialog& m) {
    w.text("speaker", m.speaker);
    w.text("portrait", m.portrait);
    w.text("text", m.text);
    // A dialog may have no replies at all; PickCheck then finds no entry, and the menu can only be
    // closed.
    w.count(m.replies.size(), "replies", 0, 4);
    w.ids("reply", m.replies, [](const ui::Reply& r) -> std::string_view { return r.id; });
    for (const auto& reply : m.replies) w.text("reply label", reply.label);
    w.count(m.stage.size(), "figures on stage", 0, 3);
    for (const auto& figure : m.stage) w.text("figure image", figure.image);
}

void walk_row(Walk& w, const ui::Row& row) {
    // Cells are held to the same limit of 4 as columns, but a row's count is not compared with the
    // number of headers.
    w.count(row.cells.size(), "cells in a row", 0, 4);
    w.text("icon", row.icon);
    for (const auto& cell : row.cells) w.text("cell", cell);
}

void walk(Walk& w, const ui::menu_body::List& m) {
    w.count(m.columns.size(), "columns", 0, 4);
    for (const auto& header : m.columns) w.text("header", header);
    w.count(m.rows.size(), "rows", 0, 200);
    w.count(m.tabs.size(), "tabs", 0, 4);
    // This first pass compares tabs with each other only, so a repeated tab id is reported as a
    // tab's.
    w.ids("tab", m.tabs, [](const ui::Tab& t) -> std::string_view { return t.id; });
    for (const auto& tab : m.tabs) w.text("tab label", tab.label);
    // Rows and tabs share one group, so that a pick names one of them only.
    std::unordered_set<std::string_view> group;
    // Every row needs a valid id, including the rows that can't be picked.
    for (const auto& row : m.rows) w.id("row", row.id, group);
    // The tabs are already known to differ from each other, so a repeat found here is a clash
    // between a tab and a row.
    for (const auto& tab : m.tabs) w.id("row", tab.id, group);
    for (const auto& row : m.rows) walk_row(w, row);
    // The pinned row's id is not checked, because picks are matched against rows and tabs only.
    if (m.pinned) walk_row(w, *m.pinned);
}

// The yes and no texts are button labels and may be empty; the ids that a reply uses are fixed in
// PickCheck.
void walk(Walk& w, const ui::menu_body::Confirm& m) {
    w.text("text", m.text);
    w.text("yes", m.yes);
    w.text("no", m.no);
}

void walk(Walk& w, const ui::menu_body::Panel& m) {
    namespace item = ui::panel_item;
    w.count(m.items.size(), "panel items", 0, 200);
    std::unordered_set<std::string_view> buttons;
    // Button ids get a pass of their own, so a bad id on the last button is reported before an
    // overlong label on the first entry.
    for (const auto& entry : m.items) {
        if (const auto* button = std::get_if<item::Button>(&entry))
            w.id("button", button->id, buttons);
    }
    // An entry that matches none of these branches adds no text but still counts toward the 200.
    for (const auto& entry : m.items) {
        if (const auto* button = std::get_if<item::Button>(&entry)) {
            w.text("label", button->label);
        } else if (const auto* bar = std::get_if<item::Bar>(&entry)) {
            w.text("label", bar->label);
        } else if (const auto* row = std::get_if<item::LabelledRow>(&entry)) {
            w.text("label", row->label);
            w.text("value", row->value);
        } else if (const auto* text = std::get_if<item::Text>(&entry)) {
            w.text("text", text->text);
        } else if (const auto* image = std::get_if<item::Image>(&entry)) {
            w.text("text", image->icon);
        }
    }
}

}  // namespace

std::optional<std::string> check_menu(std::string_view title, const MenuSpec& spec) {
    Walk w;
    // The title shares the total with the body, so a long title leaves less room for the rest.
    w.text("title", title);
    std::visit([&](const auto& body) { walk(w, body); }, spec);
    return w.finish();
}

std::string format_chance(float chance) {
    // Two decimals are always printed first, so the trimming of zeros stops at the point and can't
    // reach the whole part: 100 goes from "100.00" to "100." to "100", and 12.5 ends as "12.5".
    std::string text = fmt::format("{:.2f}", static_cast<double>(chance));
    while (!text.empty() && text.back() == '0') text.pop_back();
    while (!text.empty() && text.back() == '.') text.pop_back();
    // Tells a tiny chance from none: 0.004 prints as "0.00" and trims to "0", but is shown as
    // "<0.01%", while a true 0 gives "0%".
    if (text == "0" && chance > 0) return "<0.01%";
    return text + "%";
}

}  // namespace morva::gameui
