/*
 * Keeps one stack of menus per player, where the back of the vector is the top menu, and turns
 * every change to it into the message that mirrors it on the client. Opens go through push_menu,
 * which validates the content and draws an id from a counter shared by the whole book. A reply
 * enters at handle_menu_reply; a pick is then matched against the stored body by PickCheck and
 * charged by allow_pick, in that order. Optional menus sit at the front and are also listed in
 * optional_ids, so code that removes a menu must remove its id there too.
 */
#include "morva/morva-gameui/menu_book.h"

#include <fmt/format.h>

#include <algorithm>

#include "lib/base/text.h"
#include "morva/morva-gameui/menu_check.h"

namespace morva::gameui {
namespace {

namespace body = ui::menu_body;

// Looks in one player's list only, so an id that belongs to another player's menu comes back as
// end().
std::vector<OpenMenu>::iterator find_menu(std::vector<OpenMenu>& menus, std::uint32_t id) {
    return std::find_if(menus.begin(), menus.end(),
                        [&](const OpenMenu& m) { return m.menu == id; });
}

// All three refusals come before the id is taken, so a refused menu uses up no id. The lookup of
// the player's list creates it, so a refusal by the limit or the id check can leave an empty list
// behind; readers treat an empty list like a missing one.
base::Result<MenuOpened> push_menu(MenuBook& book, std::uint32_t player, std::string title,
                                   MenuSpec spec) {
    if (auto refusal = check_menu(title, spec)) return base::fail(base::Error(std::move(*refusal)));
    auto& menus = book.open_menus[player];
    if (menus.size() >= open_menu_limit) {
        return base::fail("{} menus are already open", open_menu_limit);
    }
    // The counter stays where it is on this refusal, so later opens for any player stop here as
    // well instead of running into the engine's ids.
    if (is_engine_menu_id(book.next_id)) return base::fail("no menu ids are left");
    const std::uint32_t id = book.next_id++;
    menus.push_back(OpenMenu{id, std::move(title), std::move(spec)});
    // The message is built from the stored menu because title and spec have already been moved
    // from.
    return MenuOpened{id, ui::kind::Open{menus.back()}};
}

std::unexpected<base::Error> not_in_menu(std::string_view name) {
    return base::fail("{} is not in the menu", base::quoted(name));
}

// The quantity a pick may take: 0 counts as 1 and so does a limit of 0.
base::Result<std::uint32_t> checked_quantity(std::uint32_t quantity, std::uint32_t limit) {
    // Both sides are raised to 1 before they are compared: quantity 0 with limit 0 gives 1, while
    // quantity 5 with limit 3 is refused.
    const std::uint32_t wanted = std::max<std::uint32_t>(quantity, 1);
    const std::uint32_t most = std::max<std::uint32_t>(limit, 1);
    if (wanted > most) return base::fail("quantity {} is over its {}", wanted, most);
    return wanted;
}

template <class Entries>
auto find_id(const Entries& entries, std::string_view id) {
    return std::find_if(entries.begin(), entries.end(),
                        [&](const auto& entry) { return entry.id == id; });
}

// Matches a pick with the menu body it was made on; std::visit chooses the overload, so a new body
// kind won't compile until it has one here. It holds the reply by reference and must not outlive
// it.
struct PickCheck {
    const net::ui_reply::MenuPick& reply;

    base::Result<MenuPicked> operator()(const body::Inventory& m) const {
        auto item = find_id(m.items, reply.id);
        if (item == m.items.end()) return not_in_menu(reply.id);
        // Only the picked item's own actions are searched, so an action that exists on another
        // item is refused.
        if (find_id(item->actions, reply.action) == item->actions.end()) {
            return base::fail("{} has no action {}", item->id, base::quoted(reply.action));
        }
        return pick::ItemAction{reply.id, reply.action};
    }
    base::Result<MenuPicked> operator()(const body::Shop& m) const {
        auto item = find_id(m.items, reply.id);
        if (item == m.items.end()) return not_in_menu(reply.id);
        if (!item->locked.empty()) return base::fail("{} is locked", item->id);
        // Owning an item blocks a pick only in a shop without stacking; with stacking the flag is
        // ignored and the quantity limit decides.
        if (!m.stack && item->owned) return base::fail("{} is already owned", item->id);
        // Without stacking the item's max is not consulted: a quantity of 3 is refused against a
        // limit of 1.
        auto quantity = checked_quantity(reply.quantity, m.stack ? item->max : 1);
        if (!quantity) return base::fail(std::move(quantity.error()));
        return pick::ItemQuantity{reply.id, *quantity};
    }
    base::Result<MenuPicked> operator()(const body::Crafting& m) const {
        auto recipe = find_id(m.recipes, reply.id);
        if (recipe == m.recipes.end()) return not_in_menu(reply.id);
        auto quantity = checked_quantity(reply.quantity, recipe->max);
        if (!quantity) return base::fail(std::move(quantity.error()));
        return pick::ItemQuantity{reply.id, *quantity};
    }
    base::Result<MenuPicked> operator()(const body::Choice& m) const {
        if (find_id(m.cards, reply.id) == m.cards.end()) return not_in_menu(reply.id);
        return pick::Id{reply.id};
    }
    base::Result<MenuPicked> operator()(const body::Dialog& m) const {
        if (find_id(m.replies, reply.id) == m.replies.end()) return not_in_menu(reply.id);
        return pick::Id{reply.id};
    }
    base::Result<MenuPicked> operator()(const body::List& m) const {
        // A row that isn't pickable is treated as absent. The accepted id doesn't say whether it
        // names a row or a tab; it needn't, because check_menu keeps ids unique across both.
        const bool row = std::any_of(m.rows.begin(), m.rows.end(), [&](const ui::Row& r) {
            return r.pickable && r.id == reply.id;
        });
        if (!row && find_id(m.tabs, reply.id) == m.tabs.end()) return not_in_menu(reply.id);
        return pick::Id{reply.id};
    }
    // The ids "yes" and "no" are fixed; the menu's own yes and no texts are labels and play no
    // part in the match.
    base::Result<MenuPicked> operator()(const body::Confirm&) const {
        if (reply.id == "yes") return pick::Answer{true};
        if (reply.id == "no") return pick::Answer{false};
        return not_in_menu(reply.id);
    }
    base::Result<MenuPicked> operator()(const body::Panel& m) const {
        const bool button = std::any_of(m.items.begin(), m.items.end(), [&](const auto& item) {
            const auto* b = std::get_if<ui::panel_item::Button>(&item);
            return b && b->id == reply.id;
        });
        if (!button) return not_in_menu(reply.id);
        return pick::Id{reply.id};
    }
};

// A pick leaves its menu open, so the same menu can be picked from again until close_menu or a
// close reply removes it.
base::Result<MenuReply> handle_pick(MenuBook& book, std::uint32_t player,
                                    const net::ui_reply::MenuPick& pick, std::uint32_t tick) {
    auto list = book.open_menus.find(player);
    if (list == book.open_menus.end() || list->second.empty()) {
        return base::fail("no menu is open");
    }
    auto& menus = list->second;
    const OpenMenu* menu = nullptr;
    // An optional menu lies under the others, so it may be picked wherever it is in the list; any
    // other menu must be on top. The id set spans all players, so the menu must still be found in
    // this player's list.
    if (book.optional_ids.contains(pick.menu)) {
        auto found = find_menu(menus, pick.menu);
        if (found != menus.end()) menu = &*found;
    } else if (menus.back().menu == pick.menu) {
        menu = &menus.back();
    }
    if (!menu) return base::fail("menu {} is not the top menu", pick.menu);
    auto picked = std::visit(PickCheck{pick}, menu->body);
    if (!picked) return base::fail(std::move(picked.error()));
    const std::uint32_t id = menu->menu;
    // The budget is charged last, so a pick refused for a wrong menu or entry costs no tokens.
    if (!allow_pick(book, player, tick)) {
        return base::fail("over {} picks a second", picks_per_second);
    }
    return menu_reply::Picked{id, std::move(*picked)};
}

// Accepts any of the player's open menus, not just the top one.
base::Result<MenuReply> handle_close(MenuBook& book, std::uint32_t player, std::uint32_t menu) {
    auto list = book.open_menus.find(player);
    if (list == book.open_menus.end()) return base::fail("menu {} is not open", menu);
    auto found = find_menu(list->second, menu);
    if (found == list->second.end()) return base::fail("menu {} is not open", menu);
    // Only the player's own close is held back here; close_menu removes a required choice without
    // this test.
    if (const auto* choice = std::get_if<body::Choice>(&found->body); choice && choice->required) {
        return base::fail("a required choice needs a pick");
    }
    list->second.erase(found);
    // Does nothing for an ordinary menu; for an optional one it keeps the set in step with the
    // lists.
    book.optional_ids.erase(menu);
    return menu_reply::Closed{menu};
}

}  // namespace

MenuBook new_menu_book(std::uint32_t tick_rate) {
    MenuBook book;
    // A rate of 0 would make a pick cost nothing in allow_pick, and no pick would ever be refused.
    book.tick_rate = std::max<std::uint32_t>(tick_rate, 1);
    return book;
}

base::Result<MenuOpened> open_menu(MenuBook& book, std::uint32_t player, std::string title,
                                   MenuSpec spec) {
    return push_menu(book, player, std::move(title), std::move(spec));
}

base::Result<MenuOpened> open_optional_menu(MenuBook& book, std::uint32_t player, std::string title,
                                            MenuSpec spec) {
    auto opened = push_menu(book, player, std::move(title), std::move(spec));
    if (!opened) return opened;
    auto& menus = book.open_menus[player];
    // Moves the new menu from the back to the front: A, B, new becomes new, A, B. The top menu
    // stays on top, and a later optional menu goes below an earlier one.
    std::rotate(menus.begin(), menus.end() - 1, menus.end());
    book.optional_ids.insert(opened->menu);
    // Replaces the Open that push_menu prepared. It has to follow the rotation, since the new menu
    // is now at the front.
    opened->message = ui::kind::OpenOptional{menus.front()};
    return opened;
}

// The menu keeps its id, its place in the stack and its optional standing; the new body may be of
// another kind. A menu that isn't open gives none even if the new content would be refused.
base::Result<std::optional<UiMessage>> update_menu(MenuBook& book, std::uint32_t player,
                                                   std::uint32_t menu, std::string title,
                                                   MenuSpec spec) {
    auto list = book.open_menus.find(player);
    if (list == book.open_menus.end()) return std::optional<UiMessage>();
    auto found = find_menu(list->second, menu);
    if (found == list->second.end()) return std::optional<UiMessage>();
    // Checked before either field is assigned, so a refusal can't leave a new title over old
    // content.
    if (auto refusal = check_menu(title, spec)) return base::fail(base::Error(std::move(*refusal)));
    found->title = std::move(title);
    found->body = std::move(spec);
    return std::optional<UiMessage>(ui::kind::Update{*found});
}

std::optional<UiMessage> close_menu(MenuBook& book, std::uint32_t player, std::uint32_t menu) {
    auto list = book.open_menus.find(player);
    if (list == book.open_menus.end()) return std::nullopt;
    auto found = find_menu(list->second, menu);
    if (found == list->second.end()) return std::nullopt;
    list->second.erase(found);
    book.optional_ids.erase(menu);
    return UiMessage(ui::kind::Close{menu});
}

base::Result<MenuReply> handle_menu_reply(MenuBook& book, std::uint32_t player,
                                          const UiReply& reply, std::uint32_t tick) {
    if (const auto* pick = std::get_if<net::ui_reply::MenuPick>(&reply)) {
        return handle_pick(book, player, *pick, tick);
    }
    if (const auto* closed = std::get_if<net::ui_reply::MenuClose>(&reply)) {
        return handle_close(book, player, closed->menu);
    }
    if (std::holds_alternative<net::ui_reply::Panel>(reply)) {
        return base::fail("a panel event is not a menu reply");
    }
    return base::fail("a kit's reply is not a menu reply");
}

// A token bucket in whole numbers: each tick adds 10 tokens and a pick costs tick_rate tokens. At
// 20 ticks a second the bucket holds 200 and a pick costs 20, so after a burst of 10 the next pick
// is refused one tick later (10 tokens) and accepted after two (20).
bool allow_pick(MenuBook& book, std::uint32_t player, std::uint32_t tick) {
    const std::uint64_t rate = book.tick_rate;
    const std::uint64_t capacity = picks_per_second * rate;
    // A player's first pick starts with a full bucket; for a known player try_emplace leaves the
    // stored budget alone.
    auto [entry, made] = book.pick_budgets.try_emplace(player, PickBudget{capacity, tick});
    PickBudget& budget = entry->second;
    // A tick earlier than the last refill counts as no time passed; a plain unsigned subtraction
    // would wrap and fill the bucket.
    const std::uint64_t elapsed = tick >= budget.last_refill ? tick - budget.last_refill : 0;
    const std::uint64_t available = elapsed * picks_per_second + budget.tokens;
    budget.tokens = std::min(available, capacity);
    // Never moves back, or the same ticks would be credited twice.
    budget.last_refill = std::max(budget.last_refill, tick);
    if (available < rate) return false;
    // Can't go below zero: available is at least rate here, and so is the capacity of 10 times
    // rate.
    budget.tokens -= rate;
    return true;
}

void forget_menu_player(MenuBook& book, std::uint32_t player) {
    if (auto list = book.open_menus.find(player); list != book.open_menus.end()) {
        // The optional ids are reachable only through the player's list, so they go before the
        // list does.
        for (const auto& menu : list->second) book.optional_ids.erase(menu.menu);
        book.open_menus.erase(list);
    }
    book.pick_budgets.erase(player);
}

// Changes nothing in the book. Sending the messages in order rebuilds the stack, with the top menu
// last.
std::vector<UiMessage> menu_state_for_player(const MenuBook& book, std::uint32_t player) {
    std::vector<UiMessage> out;
    auto list = book.open_menus.find(player);
    if (list == book.open_menus.end()) return out;
    for (const auto& menu : list->second) {
        if (book.optional_ids.contains(menu.menu)) {
            out.emplace_back(ui::kind::OpenOptional{menu});
        } else {
            out.emplace_back(ui::kind::Open{menu});
        }
    }
    return out;
}

std::vector<std::pair<std::uint32_t, UiMessage>> take_all_menus(MenuBook& book) {
    std::vector<std::pair<std::uint32_t, UiMessage>> out;
    for (const auto& [player, menus] : book.open_menus) {
        for (const auto& menu : menus) out.emplace_back(player, ui::kind::Close{menu.menu});
    }
    // Cleared only after the Close messages have been collected from it. Pick budgets and the id
    // counter stay, so new menus don't reuse the closed ids.
    book.open_menus.clear();
    book.optional_ids.clear();
    return out;
}

}  // namespace morva::gameui
