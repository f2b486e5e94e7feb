#pragma once
// The book of the custom panels shown to each player: the panel as the script last described
// it, the copy the client last received and when. Once a tick each changed panel is sent at
// most once per step ticks, whole (`Show`) or as its changes (`Change`); panel events are
// checked against the copy the client holds and limited to 20 a second per player.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/base/error.h"
#include "morva/morva-gameui/records.h"

namespace morva::gameui {

/// Most panels shown to one player at once.
inline constexpr std::size_t shown_panel_limit = 8;
/// Panel events a second one player may send.
inline constexpr std::size_t panel_events_per_second = 20;

/// One shown panel.
struct PanelEntry {
    /// The panel as last shown or set by the script.
    PanelSpec current;
    /// Each element id of `current` with its path (`element_paths`).
    std::map<std::string, ElementPath, std::less<>> paths;
    /// The copy the client was last sent; none before the first send.
    std::optional<PanelSpec> sent;
    /// The tick of the last send; none before the first send.
    std::optional<std::uint32_t> last_send;
    /// The current panel still has to be sent.
    bool dirty = true;
    /// The paths in `current` of the elements set since the last send: outside their subtrees
    /// `current` equals `sent`, so the step compares only those. Unused while `whole`.
    std::vector<ElementPath> changed;
    /// The panel was shown anew since the last send (or `changed` overflowed): the step
    /// compares all of it.
    bool whole = false;
    bool operator==(const PanelEntry&) const = default;
};

/// One player's panels in the order first shown, and the ticks of their recent accepted events.
struct PlayerPanels {
    std::vector<PanelEntry> panels;
    std::deque<std::uint32_t> event_ticks;
    bool operator==(const PlayerPanels&) const = default;
};

/// Every player's panels, the fewest ticks between two sends of one panel and the tick rate.
struct PanelBook {
    std::map<std::uint32_t, PlayerPanels> players;
    std::uint32_t step = 1;
    /// Ticks a second, at least 1.
    std::uint32_t tick_rate = 1;
    bool operator==(const PanelBook&) const = default;
};

/// A client's book: about 30 sends a second per panel (`tick_rate` ÷ 30 rounded up, at least 1).
PanelBook new_client_panel_book(std::uint32_t tick_rate);
/// A server's book: about 10 sends a second per panel (`tick_rate` ÷ 10 rounded up, at least 1).
PanelBook new_server_panel_book(std::uint32_t tick_rate);

/// Shows a panel, or replaces the shown panel with its id (sent at the next step).
base::Result<void> show_panel(PanelBook& book, std::uint32_t player, PanelSpec panel);

/// Replaces one element's own fields (and its children when given) in a shown panel; the id
/// stays. The changed panel is checked as a whole check would judge it; a refusal keeps the
/// old one.
base::Result<void> set_panel_element(PanelBook& book, std::uint32_t player, std::string_view panel,
                                     std::string_view element, PanelElement fields,
                                     std::optional<std::vector<PanelElement>> children);

/// The element with that id in the player's current panel; null when there is none.
const PanelElement* find_panel_element(const PanelBook& book, std::uint32_t player,
                                       std::string_view panel, std::string_view element);

/// Takes a panel away: a `Remove` when the client had received it, else none.
std::optional<UiMessage> remove_panel(PanelBook& book, std::uint32_t player,
                                      std::string_view panel);

/// Checks a panel event against the copy the client holds; an accepted close removes the panel.
base::Result<void> check_panel_event(PanelBook& book, std::uint32_t player, std::string_view panel,
                                     const PanelEvent& event, std::uint32_t tick);

/// The sends of one tick: (player, panel message) in player order, then panel order.
std::vector<std::pair<std::uint32_t, UiMessage>> step_panel_book(PanelBook& book,
                                                                 std::uint32_t tick);

/// Drops a leaving player's panels and event ticks; nothing is sent.
void forget_panel_player(PanelBook& book, std::uint32_t player);

/// The player's panels as `Show` messages; each counts as sent.
std::vector<UiMessage> panel_state_for_player(PanelBook& book, std::uint32_t player);

/// Empties the book: (player, `Remove`) for every panel the client had received.
std::vector<std::pair<std::uint32_t, UiMessage>> take_all_panels(PanelBook& book);

}  // namespace morva::gameui
