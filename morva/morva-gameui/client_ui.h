#pragma once
// A client's model of what its player sees of the game UI, fed with the server's UI messages:
// the menu stack with a cursor in each, which menus show Back, the accent colour, the panels
// shown, the lifted slot and the focused element. In-process players (fill bots, the playtest
// probe) read it to see and answer menus and panels.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-gameui/records.h"

namespace morva::gameui {

/// The cursor of one menu: the selected pickable entry, action and quantity.
struct MenuView {
    std::uint32_t index = 0;
    std::uint32_t action = 0;
    std::uint32_t quantity = 1;
    bool operator==(const MenuView&) const = default;
};

/// A panel as the client shows it; `source` is 0 for the panels the server sends.
struct ClientPanel {
    std::uint8_t source = 0;
    PanelSpec spec;
    bool operator==(const ClientPanel&) const = default;
};

/// An element of a client panel, by panel id, source and element id.
struct PanelElementRef {
    std::string panel;
    std::uint8_t source = 0;
    std::string element;
    bool operator==(const PanelElementRef&) const = default;
};

/// The player's last pick as recorded by whoever makes picks: a pick first `sent`, then
/// `answered`; an answered pick counts for a new menu for fewer than 2 ticks.
struct PickRecord {
    enum class State : std::uint8_t { sent, answered };
    std::uint32_t menu = 0;
    State state = State::sent;
    std::uint32_t tick = 0;
    bool used = true;
    bool operator==(const PickRecord&) const = default;
};

/// What the player sees of the game UI.
struct ClientUi {
    /// Open menus, bottom first.
    std::vector<std::pair<OpenMenu, MenuView>> menus;
    /// Menus that opened from the menu under them (and so show Back).
    std::set<std::uint32_t> back_ids;
    /// The theme's accent colour; none for the client's default.
    std::optional<std::array<std::uint8_t, 3>> accent;
    /// Panels in the order first shown.
    std::vector<ClientPanel> panels;
    /// The lifted slot.
    std::optional<PanelElementRef> held;
    /// The element with the keyboard focus.
    std::optional<PanelElementRef> focus;
    PickRecord pick;
    /// The id of the menu closed last.
    std::optional<std::uint32_t> last_closed;
    /// The tick the model is at, for the pick record's age.
    std::uint32_t tick = 0;
    bool operator==(const ClientUi&) const = default;
};

/// Applies one server message; messages the model does not keep are ignored.
void client_apply_ui_message(ClientUi& ui, const UiMessage& message);

/// The cursor for the new version of a menu, kept on the same entry where it can be.
MenuView keep_menu_cursor(const OpenMenu& old_menu, const MenuView& old_view,
                          const OpenMenu& new_menu);

/// The ids a cursor can rest on, in display order.
std::vector<std::string> pickable_ids(const OpenMenu& menu);

/// Applies a panel message to the panels of `source`, then settles the held slot and focus.
void apply_panel_message(ClientUi& ui, std::uint8_t source, const PanelMessage& message);

/// The reply that passes the tutorial card with `item`.
UiReply tutorial_card_pick(std::string item);

}  // namespace morva::gameui
