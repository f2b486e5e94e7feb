/*
 * Folds UI messages into the client's model one at a time. Menus form a stack searched by id, so a
 * message for a known menu replaces it in place and carries its cursor over by entry id before
 * falling back to position. Panels are matched by source and id together, and after a panel
 * message the held slot and the focus are tested against the panels as they now stand. Whether a
 * new menu shows Back depends on the pick record, the top menu and the tick, so those must be
 * current before an open message is applied.
 */
#include "morva/morva-gameui/client_ui.h"

#include <algorithm>

#include "morva/morva-gameui/panel_check.h"
#include "morva/morva-gameui/panel_ops.h"

namespace morva::gameui {
namespace {

namespace body = ui::menu_body;
namespace el = ui::element;

auto find_menu(ClientUi& model, std::uint32_t id) {
    return std::find_if(model.menus.begin(), model.menus.end(),
                        [&](const auto& entry) { return entry.first.menu == id; });
}

// Whether the last unused pick was made on the menu now on top (or, with none open, on the
// menu closed last); an answered pick counts only for 2 ticks.
bool pick_leads_here(const ClientUi& model) {
    const PickRecord& pick = model.pick;
    if (pick.used) return false;
    // With the stack empty, the menu closed last stands in, so a menu that closes on a pick can
    // still lead to the next one.
    std::optional<std::uint32_t> under =
        model.menus.empty() ? model.last_closed : std::optional(model.menus.back().first.menu);
    if (!under || *under != pick.menu) return false;
    // A pick answered at tick 10 counts at tick 11 (11 - 10 = 1) but not at tick 12. A pick still
    // waiting for its answer has no age limit.
    return pick.state == PickRecord::State::sent || model.tick - pick.tick < 2;
}

void open(ClientUi& model, const OpenMenu& menu) {
    auto found = find_menu(model, menu.menu);
    if (found != model.menus.end()) {
        // The cursor must be worked out before the old menu is overwritten, since it needs the old
        // entry ids.
        found->second = keep_menu_cursor(found->first, found->second, menu);
        found->first = menu;
        return;
    }
    // The test must come before the push below, which would put the new menu itself on top.
    // Marking the pick used lets it give Back to one menu only.
    if (pick_leads_here(model)) {
        model.back_ids.insert(menu.menu);
        model.pick.used = true;
    }
    model.menus.emplace_back(menu, MenuView{});
}

// The largest quantity of one pick of the entry at `index`.
std::uint32_t entry_max(const OpenMenu& menu, std::uint32_t index) {
    // A shop without stacking, another kind of menu or an index past the entries gives 1; a listed
    // maximum of 0 is raised to 1, so a quantity clamped to it never becomes 0.
    std::uint32_t max = 1;
    if (const auto* crafting = std::get_if<body::Crafting>(&menu.body)) {
        if (index < crafting->recipes.size()) max = crafting->recipes[index].max;
    } else if (const auto* shop = std::get_if<body::Shop>(&menu.body); shop && shop->stack) {
        if (index < shop->items.size()) max = shop->items[index].max;
    }
    return std::max<std::uint32_t>(max, 1);
}

bool slot_still_holdable(const ClientUi& model, const PanelElementRef& ref) {
    for (const auto& panel : model.panels) {
        if (panel.source != ref.source || panel.spec.id != ref.panel) continue;
        const PanelElement* element = find_element(panel.spec.root, ref.element);
        if (!element) return false;
        const auto* slot = std::get_if<el::Slot>(&element->element);
        return slot && !slot->disabled && !slot->drag.empty();
    }
    return false;
}

bool focus_still_there(const ClientUi& model, const PanelElementRef& ref) {
    // Searching from the back finds the sheet or modal nearest the end of the list; focus in a
    // panel before it is lost, even if that element still exists.
    auto top = std::find_if(model.panels.rbegin(), model.panels.rend(),
                            [](const ClientPanel& p) { return is_sheet_or_modal(p.spec.place); });
    if (top == model.panels.rend()) return false;
    if (top->source != ref.source || top->spec.id != ref.panel) return false;
    const PanelElement* element = find_element(top->spec.root, ref.element);
    if (!element) return false;
    if (const auto* button = std::get_if<el::Button>(&element->element)) return !button->disabled;
    if (const auto* slot = std::get_if<el::Slot>(&element->element)) return !slot->disabled;
    return false;
}

}  // namespace

std::vector<std::string> pickable_ids(const OpenMenu& menu) {
    std::vector<std::string> ids;
    const auto add = [&](const auto& entries) {
        for (const auto& entry : entries) ids.push_back(entry.id);
    };
    std::visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, body::Inventory> || std::is_same_v<T, body::Shop>) {
                add(m.items);
            } else if constexpr (std::is_same_v<T, body::Crafting>) {
                add(m.recipes);
            } else if constexpr (std::is_same_v<T, body::Choice>) {
                add(m.cards);
            } else if constexpr (std::is_same_v<T, body::Dialog>) {
                add(m.replies);
            } else if constexpr (std::is_same_v<T, body::List>) {
                add(m.rows);
                add(m.tabs);
            } else if constexpr (std::is_same_v<T, body::Confirm>) {
                ids = {"yes", "no"};
            } else {
                // The remaining body types land here and need an `items` list of panel items; only
                // the buttons among them can hold the cursor.
                for (const auto& item : m.items) {
                    if (const auto* b = std::get_if<ui::panel_item::Button>(&item)) {
                        ids.push_back(b->id);
                    }
                }
            }
        },
        menu.body);
    return ids;
}

MenuView keep_menu_cursor(const OpenMenu& old_menu, const MenuView& old_view,
                          const OpenMenu& new_menu) {
    const auto old_ids = pickable_ids(old_menu);
    const auto new_ids = pickable_ids(new_menu);
    MenuView view = old_view;
    std::optional<std::size_t> same;
    // With the cursor on c in a, b, c, a new list c, a moves it to index 0. If c is gone and a, b
    // remain, it stays as near as it can: min(2, 1) = 1.
    if (old_view.index < old_ids.size()) {
        auto found = std::find(new_ids.begin(), new_ids.end(), old_ids[old_view.index]);
        if (found != new_ids.end()) same = static_cast<std::size_t>(found - new_ids.begin());
    }
    if (same) {
        view.index = static_cast<std::uint32_t>(*same);
    } else {
        const std::size_t last = new_ids.empty() ? 0 : new_ids.size() - 1;
        view.index = static_cast<std::uint32_t>(std::min<std::size_t>(old_view.index, last));
    }
    // The action stays only while the cursor rests on the entry it rested on before.
    const bool in_old = old_view.index < old_ids.size();
    const bool in_new = view.index < new_ids.size();
    // Comparing the two flags first keeps both lookups in range: the ids are read only when both
    // indices are valid.
    if (in_old != in_new || (in_old && old_ids[old_view.index] != new_ids[view.index])) {
        view.action = 0;
    }
    // The quantity survives a change of entry and is only cut to the new entry's maximum: 5
    // becomes 3 where 3 is the most.
    view.quantity =
        view.quantity == 0 ? 1 : std::min(view.quantity, entry_max(new_menu, view.index));
    if (const auto* inventory = std::get_if<body::Inventory>(&new_menu.body)) {
        const std::size_t actions =
            view.index < inventory->items.size() ? inventory->items[view.index].actions.size() : 0;
        if (view.action >= actions || view.action >= 3) view.action = 0;
    } else {
        view.action = 0;
    }
    return view;
}

void apply_panel_message(ClientUi& model, std::uint8_t source, const PanelMessage& message) {
    const auto same = [&](const ClientPanel& p, std::string_view id) {
        return p.source == source && p.spec.id == id;
    };
    if (const auto* show = std::get_if<ui::panel_op::Show>(&message)) {
        auto found = std::find_if(model.panels.begin(), model.panels.end(),
                                  [&](const ClientPanel& p) { return same(p, show->id); });
        if (found != model.panels.end()) {
            found->spec = *show;
        } else {
            model.panels.push_back(ClientPanel{source, *show});
        }
    } else if (const auto* change = std::get_if<ui::panel_op::Change>(&message)) {
        auto found = std::find_if(model.panels.begin(), model.panels.end(),
                                  [&](const ClientPanel& p) { return same(p, change->id); });
        if (found != model.panels.end()) apply_panel_ops(found->spec.root, change->changes);
    } else {
        const auto& remove = std::get<ui::panel_op::Remove>(message);
        std::erase_if(model.panels, [&](const ClientPanel& p) { return same(p, remove.id); });
    }
    // A show can replace a whole tree or cover the focused panel, a change can alter the element
    // and a removal takes it away, so both references are tested after all three.
    if (model.held && !slot_still_holdable(model, *model.held)) model.held.reset();
    if (model.focus && !focus_still_there(model, *model.focus)) model.focus.reset();
}

void client_apply_ui_message(ClientUi& model, const UiMessage& message) {
    if (const auto* m = std::get_if<ui::kind::Open>(&message)) {
        open(model, m->menu);
    } else if (const auto* m = std::get_if<ui::kind::OpenOptional>(&message)) {
        open(model, m->menu);
    } else if (const auto* m = std::get_if<ui::kind::Update>(&message)) {
        auto found = find_menu(model, m->menu.menu);
        if (found == model.menus.end()) return;
        found->second = keep_menu_cursor(found->first, found->second, m->menu);
        found->first = m->menu;
    } else if (const auto* m = std::get_if<ui::kind::Close>(&message)) {
        const std::size_t before = model.menus.size();
        std::erase_if(model.menus, [&](const auto& entry) { return entry.first.menu == m->menu; });
        // Closing a menu that was not open leaves the last closed id as it was, so it cannot
        // redirect a pending pick.
        if (model.menus.size() != before) model.last_closed = m->menu;
        model.back_ids.erase(m->menu);
    } else if (const auto* m = std::get_if<ui::kind::Theme>(&message)) {
        model.accent = m->accent;
    } else if (const auto* m = std::get_if<ui::kind::Panel>(&message)) {
        // Server panels use source 0, so a panel of another source with the same id is left alone.
        apply_panel_message(model, 0, m->op);
    }
}

UiReply tutorial_card_pick(std::string item) {
    return net::ui_reply::MenuPick{tutorial_menu_id, std::move(item), "", 0};
}

}  // namespace morva::gameui
