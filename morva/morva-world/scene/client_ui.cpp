/*
 * Keeps the client interface state of a world in one ClientUi resource, which the functions here
 * reach through client_ui. Toasts form a timed queue, HUD elements are stored by key, and script
 * actions and hidden actions are two separate lists. The functions that can refuse a request
 * return an error text, and nullopt means success. reset_client_ui starts the state over at a
 * script load.
 */
#include "morva/morva-world/scene/client_ui.h"

#include <fmt/format.h>

#include <algorithm>

#include "lib/base/text.h"
#include "morva/morva-schema/hud_text.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/package/validate.h"

namespace morva::world::scene {

namespace {

using dravo::package::ActionDef;
using dravo::package::ActionSlot;

constexpr std::size_t max_game_actions = 8;
/// Toasts showing and waiting at most.
constexpr std::size_t max_toasts = 16;

}  // namespace

ClientUi& client_ui(World& world) {
    if (world.store.resource<ClientUi>() == nullptr) world.store.insert_resource(ClientUi{});
    return *world.store.resource_mut<ClientUi>();
}

void push_toast(World& world, std::string_view text, std::string icon, double now) {
    // Expired toasts leave before the size is tested, so they free room for the new one. When the
    // queue is still full the new toast is dropped without a report.
    auto& toasts = client_ui(world).toasts;
    // Each kept toast holds its own start time, so the queue keeps its schedule when the toasts
    // ahead of it leave.
    std::erase_if(toasts,
                  [&](const HudToast& t) { return !(now < t.shown_at + schema::toast_seconds); });
    if (toasts.size() >= max_toasts) return;
    // The third toast from the back decides when the new one can start. With three slots and four
    // toasts queued, the fifth looks at toasts[4 - 3], the second one; with fewer than three
    // queued there is nothing to wait for.
    const std::optional<double> three_ahead =
        toasts.size() < schema::toast_slots
            ? std::nullopt
            : std::optional<double>(toasts[toasts.size() - schema::toast_slots].shown_at);
    toasts.push_back(HudToast{std::string(base::cut_at_char_limit(text, 80)), std::move(icon),
                              schema::toast_start(now, three_ahead)});
}

void set_hud_text(World& world, HudElement element) {
    if (auto* counter = std::get_if<HudCounter>(&element.payload)) {
        counter->value = std::string(base::cut_at_char_limit(counter->value, 16));
    }
    auto& elements = client_ui(world).hud_elements;
    auto found = std::find_if(elements.begin(), elements.end(),
                              [&](const HudElement& e) { return e.key == element.key; });
    // The whole element is replaced, so a key can change its kind, from a text to a bar for
    // instance, and still keep its place in the order.
    if (found != elements.end()) {
        *found = std::move(element);
    } else {
        elements.push_back(std::move(element));
    }
}

bool remove_hud_element(World& world, std::string_view key) {
    auto& elements = client_ui(world).hud_elements;
    const std::size_t before = elements.size();
    std::erase_if(elements, [&](const HudElement& e) { return e.key == key; });
    return elements.size() < before;
}

std::optional<std::string> define_script_action(World& world, ActionDef action) {
    auto& actions = client_ui(world).script_actions;
    const auto games = std::count_if(actions.begin(), actions.end(), [](const ActionDef& a) {
        return world::package::is_game_action(a.id);
    });
    auto found = std::find_if(actions.begin(), actions.end(),
                              [&](const ActionDef& a) { return a.id == action.id; });
    // The limit applies to new game actions only: with eight defined, one of them can still be
    // redefined, and an action that is not a game action can still be added. The test comes before
    // the slot changes, so a refused action leaves the others as they were.
    if (found == actions.end() && static_cast<std::size_t>(games) >= max_game_actions &&
        world::package::is_game_action(action.id)) {
        return fmt::format("at most {} game actions", max_game_actions);
    }
    if (action.slot == ActionSlot::LeftTap || action.slot == ActionSlot::RightTap) {
        // This may also change the entry that found points to, which is overwritten just below.
        // The loop adds and removes nothing, so found stays valid.
        for (ActionDef& other : actions) {
            if (other.slot == action.slot) other.slot = ActionSlot::Button;
        }
    }
    if (found != actions.end()) {
        *found = std::move(action);
    } else {
        actions.push_back(std::move(action));
    }
    return std::nullopt;
}

std::optional<std::string> set_action_shown(World& world, std::string_view id, bool shown) {
    ClientUi& ui = client_ui(world);
    const bool built_in = id == "jump" || id == "primary" || id == "interact";
    const auto named = [&](const ActionDef& a) { return a.id == id; };
    const bool defined = std::any_of(ui.script_actions.begin(), ui.script_actions.end(), named);
    // The game's own actions count too: its [[actions]] and those its blocks add ("stats").
    const auto listed = [&] {
        const auto game = add_move_actions(world, game_actions(world));
        return std::any_of(game.begin(), game.end(), named);
    };
    if (!built_in && !defined && !listed()) return fmt::format("no action \"{}\"", id);
    // Erasing first keeps an id in the list at most once, however often it is hidden, and is all
    // that showing it takes.
    std::erase(ui.hidden_actions, id);
    if (!shown) ui.hidden_actions.emplace_back(id);
    return std::nullopt;
}

void reset_client_ui(World& world) {
    ClientUi& ui = client_ui(world);
    // Fields not carried over below fall back to their defaults, so hidden actions show again and
    // the toasts are gone. A new field that must survive a script load needs its own line here.
    ClientUi fresh;
    fresh.script_actions = std::move(ui.script_actions);
    fresh.spectator_name = std::move(ui.spectator_name);
    fresh.device_kind = std::move(ui.device_kind);
    fresh.device_layout = std::move(ui.device_layout);
    fresh.ui_loads = ui.ui_loads + 1;
    ui = std::move(fresh);
}

}  // namespace morva::world::scene
