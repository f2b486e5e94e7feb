#pragma once
// The server's book of the menus that each player has open, exactly as last sent, and each
// player's pick budget. Every change answers with the message for that player's client; every
// menu reply is checked against the menu as the player saw it before any script hears it.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "lib/base/error.h"
#include "morva/morva-gameui/records.h"

namespace morva::gameui {

/// Most menus one player has open at once.
inline constexpr std::size_t open_menu_limit = 8;
/// Picks a second a player may make after the first burst (and the burst's size).
inline constexpr std::uint64_t picks_per_second = 10;

/// A player's pick budget: tokens and the tick of the last refill.
struct PickBudget {
    std::uint64_t tokens = 0;
    std::uint32_t last_refill = 0;
    bool operator==(const PickBudget&) const = default;
};

/// Every player's open menus (bottom first), optional menu ids, pick budgets and the id counter.
struct MenuBook {
    std::map<std::uint32_t, PickBudget> pick_budgets;
    /// Ticks a second, at least 1.
    std::uint32_t tick_rate = 1;
    std::map<std::uint32_t, std::vector<OpenMenu>> open_menus;
    std::set<std::uint32_t> optional_ids;
    /// The id of the next menu opened, shared by every player; never an engine menu's id.
    std::uint32_t next_id = 1;
    bool operator==(const MenuBook&) const = default;
};

/// An empty book for `tick_rate` ticks a second (0 counts as 1).
MenuBook new_menu_book(std::uint32_t tick_rate);

/// A new menu's id and the message that opens it on the client.
struct MenuOpened {
    std::uint32_t menu = 0;
    UiMessage message;
};

/// Opens a menu on top of the player's menus: its id and an `Open`, or the refusal.
base::Result<MenuOpened> open_menu(MenuBook& book, std::uint32_t player, std::string title,
                                   MenuSpec spec);

/// Opens a menu under the player's menus, to be shown at a calm moment: an `OpenOptional`.
base::Result<MenuOpened> open_optional_menu(MenuBook& book, std::uint32_t player, std::string title,
                                            MenuSpec spec);

/// Replaces an open menu's title and content in place: an `Update`; none when that menu is not
/// open; or the refusal (the old menu stays).
base::Result<std::optional<UiMessage>> update_menu(MenuBook& book, std::uint32_t player,
                                                   std::uint32_t menu, std::string title,
                                                   MenuSpec spec);

/// Closes a menu: a `Close`, or none when it is not open.
std::optional<UiMessage> close_menu(MenuBook& book, std::uint32_t player, std::uint32_t menu);

/// What an accepted pick carries, by the menu's kind.
namespace pick {
/// An inventory item and one of its actions.
struct ItemAction {
    std::string item;
    std::string action;
    bool operator==(const ItemAction&) const = default;
};
/// A shop item or crafting recipe and the quantity (at least 1).
struct ItemQuantity {
    std::string item;
    std::uint32_t quantity = 1;
    bool operator==(const ItemQuantity&) const = default;
};
/// A card, reply, row, tab or button id.
struct Id {
    std::string id;
    bool operator==(const Id&) const = default;
};
/// A confirm menu's answer: true for "yes".
struct Answer {
    bool yes = false;
    bool operator==(const Answer&) const = default;
};
}  // namespace pick

/// What a pick carries.
using MenuPicked = std::variant<pick::ItemAction, pick::ItemQuantity, pick::Id, pick::Answer>;

/// An accepted menu reply: a pick on a menu, or a menu the player closed.
namespace menu_reply {
struct Picked {
    std::uint32_t menu = 0;
    MenuPicked pick;
    bool operator==(const Picked&) const = default;
};
struct Closed {
    std::uint32_t menu = 0;
    bool operator==(const Closed&) const = default;
};
}  // namespace menu_reply

/// An accepted menu reply.
using MenuReply = std::variant<menu_reply::Picked, menu_reply::Closed>;

/// Checks a client's reply against the player's menus; a pick is charged to the budget only
/// once it names an entry of its menu.
base::Result<MenuReply> handle_menu_reply(MenuBook& book, std::uint32_t player,
                                          const UiReply& reply, std::uint32_t tick);

/// Charges one pick at `tick` (a burst of 10, then 10 a second); false leaves the tokens as
/// the refill made them.
bool allow_pick(MenuBook& book, std::uint32_t player, std::uint32_t tick);

/// Drops a leaving player's menus and budget; nothing is sent.
void forget_menu_player(MenuBook& book, std::uint32_t player);

/// The player's open menus as messages, bottom first (`OpenOptional` for optional ones).
std::vector<UiMessage> menu_state_for_player(const MenuBook& book, std::uint32_t player);

/// Closes every menu of every player: (player, `Close`) in player order, bottom first.
std::vector<std::pair<std::uint32_t, UiMessage>> take_all_menus(MenuBook& book);

}  // namespace morva::gameui
