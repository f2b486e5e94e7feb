/*
 * Keeps two versions of each shown panel, `current` for what the script last described and `sent`
 * for what the client holds, and moves the second towards the first. Showing a panel or setting an
 * element checks the result, writes `current` and marks the entry dirty. The step later compares
 * the two, emits a whole panel or a list of changes, and brings `sent` up to date. Events from the
 * client are judged against `sent`, so a press is never measured against a change that hasn't gone
 * out yet. Any code that alters `sent` has to match a message given to the client.
 */
#include "morva/morva-gameui/panel_book.h"

#include <fmt/format.h>

#include <algorithm>

#include "lib/base/text.h"
#include "morva/morva-gameui/panel_check.h"
#include "morva/morva-gameui/panel_ops.h"

namespace morva::gameui {
namespace {

namespace el = ui::element;

// Most element paths an entry keeps between two sends before it compares the whole panel.
constexpr std::size_t changed_paths_kept = 32;

// Rounds up so the send rate is never exceeded: 64 ticks at 30 sends gives (64 + 29) / 30 = 3
// ticks between sends, not 2. A tick rate of 0 gives 0 here, which the next line raises to 1.
std::uint32_t step_for(std::uint32_t tick_rate, std::uint32_t sends_per_second) {
    const std::uint32_t step = (tick_rate + sends_per_second - 1) / sends_per_second;
    return std::max<std::uint32_t>(step, 1);
}

PanelBook new_book(std::uint32_t tick_rate, std::uint32_t sends_per_second) {
    PanelBook book;
    book.step = step_for(tick_rate, sends_per_second);
    // The event limit counts ticks with an age below `tick_rate`; at 0 no tick would count as
    // recent and the limit would never be reached.
    book.tick_rate = std::max<std::uint32_t>(tick_rate, 1);
    return book;
}

// The pointer leads into the player's vector, so adding or erasing a panel makes it invalid.
PanelEntry* find_entry(PlayerPanels& player, std::string_view id) {
    auto found = std::find_if(player.panels.begin(), player.panels.end(),
                              [&](const PanelEntry& e) { return e.current.id == id; });
    return found == player.panels.end() ? nullptr : &*found;
}

// Returned as `std::unexpected` so that it converts to a `base::Result` of any value type; the
// callers here return different ones.
std::unexpected<base::Error> no_panel(std::string_view id) {
    return base::fail("no panel {}", base::quoted(id));
}

std::unexpected<base::Error> no_element(std::string_view panel, std::string_view element) {
    return base::fail("panel {} has no element {}", base::quoted(panel), base::quoted(element));
}

// The panel as the client holds it, by id: none when it is not shown or never sent.
const PanelSpec* sent_panel(PlayerPanels& player, std::string_view id) {
    PanelEntry* entry = find_entry(player, id);
    return entry && entry->sent ? &*entry->sent : nullptr;
}

// The slot pointer leads into `panel` and lives only as long as that copy stays unchanged.
base::Result<const el::Slot*> find_slot(const PanelSpec& panel, std::string_view id) {
    const PanelElement* element = find_element(panel.root, id);
    if (!element) return no_element(panel.id, id);
    const auto* slot = std::get_if<el::Slot>(&element->element);
    if (!slot) return base::fail("{} is not a slot", base::quoted(id));
    if (slot->disabled) return base::fail("slot {} is disabled", base::quoted(id));
    return slot;
}

// One overload for each kind of panel event, picked by `std::visit`. It only judges and changes
// nothing. Both references lead into the same player's entries, so no panel may be erased until
// the visit has returned.
struct EventCheck {
    PlayerPanels& player;
    const PanelSpec& panel;

    base::Result<void> operator()(const dravo::net::panel_event::Press& press) const {
        const PanelElement* element = find_element(panel.root, press.element);
        if (!element) return no_element(panel.id, press.element);
        const auto* button = std::get_if<el::Button>(&element->element);
        const auto* slot = std::get_if<el::Slot>(&element->element);
        // Slots can be pressed as well as buttons; any other element is refused, and so is a
        // disabled one.
        if (!(button && !button->disabled) && !(slot && !slot->disabled)) {
            return base::fail("{} can't be pressed", base::quoted(press.element));
        }
        return {};
    }
    base::Result<void> operator()(const dravo::net::panel_event::Drop& drop) const {
        auto from = find_slot(panel, drop.from);
        if (!from) return base::fail(std::move(from.error()));
        if ((*from)->drag.empty())
            return base::fail("slot {} can't be dragged", base::quoted(drop.from));
        const PanelSpec* target = sent_panel(player, drop.into_panel);
        if (!target) return no_panel(drop.into_panel);
        // Element ids are unique only within one panel, so equal slot ids are a drop on itself
        // only when the panel is the same too.
        if (target->id == panel.id && drop.from == drop.to) {
            return base::fail("a slot can't be dropped on itself");
        }
        auto to = find_slot(*target, drop.to);
        if (!to) return base::fail(std::move(to.error()));
        const auto& accepts = (*to)->accepts;
        if (std::find(accepts.begin(), accepts.end(), (*from)->drag) == accepts.end()) {
            return base::fail("slot {} doesn't take {}", base::quoted(drop.to),
                              base::quoted((*from)->drag));
        }
        return {};
    }
    base::Result<void> operator()(const dravo::net::panel_event::Close&) const {
        if (!is_sheet_or_modal(panel.place) || !panel.closable) {
            return base::fail("panel {} can't be closed", base::quoted(panel.id));
        }
        return {};
    }
    base::Result<void> operator()(const dravo::net::panel_event::DropWorld& drop) const {
        auto from = find_slot(panel, drop.from);
        if (!from) return base::fail(std::move(from.error()));
        // Needs both a drag group and the `world` flag; a slot with the flag but an empty group
        // still can't leave its panel.
        if ((*from)->drag.empty() || !(*from)->world) {
            return base::fail("slot {} can't go into the world", base::quoted(drop.from));
        }
        return {};
    }
};

}  // namespace

PanelBook new_client_panel_book(std::uint32_t tick_rate) { return new_book(tick_rate, 30); }

PanelBook new_server_panel_book(std::uint32_t tick_rate) { return new_book(tick_rate, 10); }

base::Result<void> show_panel(PanelBook& book, std::uint32_t player, PanelSpec panel) {
    if (auto refusal = check_panel(panel)) return base::fail(base::Error(std::move(*refusal)));
    auto& panels = book.players[player];
    // Replacing keeps `sent` and `last_send`: the next send can then be a list of changes instead
    // of the whole panel, and showing a panel again and again doesn't get round the send spacing.
    // It also works when the player is already at the panel limit.
    if (PanelEntry* entry = find_entry(panels, panel.id)) {
        // The index is read from `panel` before the next line moves it away.
        entry->paths = element_paths(panel.root);
        entry->current = std::move(panel);
        entry->dirty = true;
        entry->whole = true;
        entry->changed.clear();
        return {};
    }
    if (panels.panels.size() >= shown_panel_limit) {
        return base::fail("{} panels are already shown", shown_panel_limit);
    }
    auto paths = element_paths(panel.root);
    panels.panels.push_back(
        PanelEntry{std::move(panel), std::move(paths), std::nullopt, std::nullopt, true});
    return {};
}

base::Result<void> set_panel_element(PanelBook& book, std::uint32_t player, std::string_view panel,
                                     std::string_view element, PanelElement fields,
                                     std::optional<std::vector<PanelElement>> children) {
    auto found = book.players.find(player);
    PanelEntry* entry = found == book.players.end() ? nullptr : find_entry(found->second, panel);
    if (!entry) return no_panel(panel);
    auto found_path = entry->paths.find(element);
    if (found_path == entry->paths.end()) return no_element(panel, element);
    const ElementPath& path = found_path->second;
    // The change is made in place and taken back when the whole panel fails its check.
    PanelElement* target = element_at(entry->current.root, path);
    // The old id is kept whatever `fields` carries, so the index entry for this element stays
    // right.
    fields.id = target->id;
    // Without new children the old ones are moved over rather than copied, and the swap puts them
    // back in the tree under the new fields. `children` still tests true after its value is moved
    // out, so the later tests of it hold.
    fields.children = children ? std::move(*children) : std::move(target->children);
    std::swap(*target, fields);
    // Every panel in the book passed its check, so a change of one element's own fields asks
    // only for that element's checks; new children ask for the whole panel's.
    auto refusal = children ? check_panel(entry->current)
                            : check_panel_element_fields(*target, entry->current.place);
    if (refusal) {
        std::swap(*target, fields);
        // The swap back restores the old fields, but their children were moved out above and now
        // sit in `fields`. They have to return too, or a refused change would empty the element.
        // With new children given, the swap alone restores everything.
        if (!children) target->children = std::move(fields.children);
        return base::fail(base::Error(std::move(*refusal)));
    }
    entry->dirty = true;
    // Setting one element many times between sends takes one place in the list. The 33rd different
    // path clears the list and turns on the whole comparison.
    if (!entry->whole &&
        std::find(entry->changed.begin(), entry->changed.end(), path) == entry->changed.end()) {
        // Past a few dozen set elements a whole comparison costs about as much.
        if (entry->changed.size() < changed_paths_kept) {
            entry->changed.push_back(path);
        } else {
            entry->whole = true;
            entry->changed.clear();
        }
    }
    // New children bring ids of their own (last: `path` lives in the old index).
    if (children) entry->paths = element_paths(entry->current.root);
    return {};
}

// Reads `current`, so a change made by the script is visible here before it is sent.
const PanelElement* find_panel_element(const PanelBook& book, std::uint32_t player,
                                       std::string_view panel, std::string_view element) {
    auto found = book.players.find(player);
    if (found == book.players.end()) return nullptr;
    for (const auto& entry : found->second.panels) {
        if (entry.current.id == panel) return find_element(entry.current.root, element);
    }
    return nullptr;
}

std::optional<UiMessage> remove_panel(PanelBook& book, std::uint32_t player,
                                      std::string_view panel) {
    auto found = book.players.find(player);
    if (found == book.players.end()) return std::nullopt;
    auto& panels = found->second.panels;
    auto entry = std::find_if(panels.begin(), panels.end(),
                              [&](const PanelEntry& e) { return e.current.id == panel; });
    if (entry == panels.end()) return std::nullopt;
    // Read before the erase, which destroys the entry. A panel the client never received needs no
    // message.
    const bool sent = entry->sent.has_value();
    std::string id = std::move(entry->current.id);
    panels.erase(entry);
    if (!sent) return std::nullopt;
    return UiMessage(ui::kind::Panel{ui::panel_op::Remove{std::move(id)}});
}

base::Result<void> check_panel_event(PanelBook& book, std::uint32_t player, std::string_view panel,
                                     const PanelEvent& event, std::uint32_t tick) {
    auto found = book.players.find(player);
    if (found == book.players.end()) return base::fail("no panel is shown");
    PlayerPanels& panels = found->second;
    const PanelSpec* sent = sent_panel(panels, panel);
    if (!sent) return no_panel(panel);
    // Refused events return here and take no place in the event limit.
    if (auto checked = std::visit(EventCheck{panels, *sent}, event); !checked) return checked;
    if (std::holds_alternative<dravo::net::panel_event::Close>(event)) {
        // An accepted close drops the entry without a `Remove` message, and returns before the
        // limit, so closing is neither counted nor held back by it.
        std::erase_if(panels.panels, [&](const PanelEntry& e) { return e.current.id == panel; });
        return {};
    }
    // Ticks of a second ago or older leave the queue; a refusal leaves the queue as it was.
    auto& ticks = panels.event_ticks;
    // Ticks are queued in the order accepted, so everything before the first recent one is old. At
    // a tick rate of 60, an event at tick 100 counts up to tick 159 and is dropped from 160. The
    // unsigned subtraction stays right when the tick counter wraps.
    const auto recent = std::find_if(ticks.begin(), ticks.end(), [&](std::uint32_t queued) {
        return tick - queued < book.tick_rate;
    });
    if (static_cast<std::size_t>(ticks.end() - recent) >= panel_events_per_second) {
        return base::fail("over {} panel events a second", panel_events_per_second);
    }
    ticks.erase(ticks.begin(), recent);
    ticks.push_back(tick);
    return {};
}

std::vector<std::pair<std::uint32_t, UiMessage>> step_panel_book(PanelBook& book,
                                                                 std::uint32_t tick) {
    std::vector<std::pair<std::uint32_t, UiMessage>> out;
    for (auto& [player, panels] : book.players) {
        for (auto& entry : panels.panels) {
            if (!entry.dirty) continue;
            // A panel changed too soon stays dirty and waits, and further changes join the same
            // send. With a step of 2 and a send at tick 10, a change at tick 11 goes out at tick
            // 12.
            if (entry.last_send && tick - *entry.last_send < book.step) continue;
            const PanelSpec& current = entry.current;
            // A list of changes covers only the element tree, so a new place, title or closable
            // flag takes the other branch and sends the whole panel, as does a first send.
            if (entry.sent && entry.sent->place == current.place &&
                entry.sent->title == current.title && entry.sent->closable == current.closable) {
                auto changes = entry.whole ? diff_panel_elements(entry.sent->root, current.root)
                                           : diff_panel_paths(entry.sent->root, current.root,
                                                              std::move(entry.changed));
                entry.dirty = false;
                entry.whole = false;
                entry.changed.clear();
                // A panel set back to what the client holds sends nothing, and `last_send` stays,
                // so the next real change isn't delayed.
                if (changes.empty()) continue;
                // The client's copy moves by the same changes, so only changed elements copy.
                apply_panel_ops(entry.sent->root, changes);
                // `changes` is moved into the message only after the client's copy has been
                // updated from it.
                out.emplace_back(
                    player, ui::kind::Panel{ui::panel_op::Change{current.id, std::move(changes)}});
            } else {
                entry.sent = current;
                entry.dirty = false;
                entry.whole = false;
                entry.changed.clear();
                out.emplace_back(player, ui::kind::Panel{current});
            }
            entry.last_send = tick;
        }
    }
    return out;
}

void forget_panel_player(PanelBook& book, std::uint32_t player) { book.players.erase(player); }

std::vector<UiMessage> panel_state_for_player(PanelBook& book, std::uint32_t player) {
    std::vector<UiMessage> out;
    auto found = book.players.find(player);
    if (found == book.players.end()) return out;
    for (auto& entry : found->second.panels) {
        entry.sent = entry.current;
        // Cleared so that the next step doesn't send the same panels a second time.
        entry.dirty = false;
        entry.whole = false;
        entry.changed.clear();
        out.emplace_back(ui::kind::Panel{entry.current});
    }
    return out;
}

std::vector<std::pair<std::uint32_t, UiMessage>> take_all_panels(PanelBook& book) {
    std::vector<std::pair<std::uint32_t, UiMessage>> out;
    for (auto& [player, panels] : book.players) {
        for (auto& entry : panels.panels) {
            if (entry.sent) {
                // The id can be moved out because the whole book is cleared right after the loop.
                out.emplace_back(
                    player, ui::kind::Panel{ui::panel_op::Remove{std::move(entry.current.id)}});
            }
        }
    }
    book.players.clear();
    return out;
}

}  // namespace morva::gameui
