/*
 * Keeps one view state per kit name in the session: a view message finds or makes the state and is
 * applied to it, while the back gesture is put to a state that already exists. Creation happens in
 * apply_kit_view alone, so a lookup or a back gesture leaves the map as it was. Both paths pass
 * the session clock in seconds.
 */
#include "morva/morva-client/kit_screens.h"

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-client/session.h"

namespace morva::client {
namespace {

double session_seconds(const ClientSession& session) {
    return static_cast<double>(session.clock_ms) / 1000.0;
}

}  // namespace

bool apply_kit_view(ClientSession& session, const dravo::net::ui::kind::KitView& view) {
    auto& screens = session.kit_screens.by_kit;
    auto it = screens.find(view.name);
    if (it == screens.end()) {
        const blocks::KitViewStateFactory* factory = nullptr;
        // Reached just for a name the map does not hold yet. The loop runs to its end, so of two
        // kits with one name the last that offers a view state wins.
        for (const blocks::GenreKit& kit : blocks::live_kits()) {
            if (kit.name == view.name && kit.view_state) factory = &kit.view_state;
        }
        if (!factory) return false;
        it = screens.emplace(view.name, (*factory)()).first;
    }
    it->second->apply(view.values, session_seconds(session));
    return true;
}

blocks::KitViewState* kit_screen(ClientSession& session, std::string_view kit) {
    auto it = session.kit_screens.by_kit.find(kit);
    return it == session.kit_screens.by_kit.end() ? nullptr : it->second.get();
}

dravo::net::ui_reply::KitReply kit_reply(std::string_view kit, schema::ValueList values) {
    return dravo::net::ui_reply::KitReply{std::string(kit), std::move(values)};
}

std::optional<dravo::net::ui_reply::KitReply> kit_screen_back(ClientSession& session,
                                                              std::string_view kit) {
    blocks::KitViewState* screen = kit_screen(session, kit);
    if (!screen) return std::nullopt;
    auto values = screen->back(session_seconds(session));
    if (!values) return std::nullopt;
    return kit_reply(kit, std::move(*values));
}

}  // namespace morva::client
