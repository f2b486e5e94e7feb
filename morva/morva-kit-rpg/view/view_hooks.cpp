/*
 * Sorts UI replies between the kit's menus and its battle screen, and hands out the screens the
 * kit has queued. The host claims a reply first and routes it afterwards; both steps ask
 * `kit_menu_answer`, so they agree on what a menu reply is.
 */
#include "morva/morva-kit-rpg/view/view_hooks.h"

#include <variant>

#include "morva/morva-kit-rpg/battles/battle_reply.h"
#include "morva/morva-kit-rpg/menus/menu_replies.h"
#include "morva/morva-kit-rpg/state/kit_state.h"

namespace morva::kit_rpg {
namespace reply = dravo::net::ui_reply;

std::uint8_t claim_ui_reply(const dravo::net::UiReply& r) {
    if (kit_menu_answer(r)) return reply_claim::menu;
    // The variant's type is not enough: a kit reply under another name is left for others.
    if (const auto* kit = std::get_if<reply::KitReply>(&r); kit && kit->name == kit_message_name) {
        return reply_claim::kit;
    }
    return reply_claim::not_ours;
}

void route_kit_reply(world::World& world, world::ScriptId player, const dravo::net::UiReply& r,
                     const AdventureCalls& calls) {
    if (kit_menu_answer(r)) {
        event_menu_reply(world, player, r, calls);
    } else {
        // Whatever is not a menu answer lands here with no check of its name, so pass only claimed
        // replies.
        battle_reply(world, player, r);
    }
}

std::vector<std::pair<world::ScriptId, dravo::net::UiMessageDto>> drain_kit_screens(
    world::World& world) {
    std::vector<std::pair<world::ScriptId, dravo::net::UiMessageDto>> out;
    const KitPlayerState* seen = kit_state(world);
    if (!seen || (seen->screens.empty() && seen->ui.empty())) return out;
    KitPlayerState& state = kit_state_mut(world);
    // The exchange empties both queues, so each entry goes out once.
    auto screens = std::exchange(state.screens, {});
    auto ui = std::exchange(state.ui, {});
    out.reserve(screens.size() + ui.size());
    for (auto& [player, screen] : screens) {
        out.emplace_back(player, battle_screen_view(std::move(screen)));
    }
    for (auto& entry : ui) out.push_back(std::move(entry));
    return out;
}

std::vector<dravo::net::UiMessageDto> screens_for_admitted_player(const world::World& world,
                                                                  world::ScriptId player) {
    std::vector<dravo::net::UiMessageDto> out;
    if (auto screen = battle_screen_of(world, player)) out.push_back(std::move(*screen));
    return out;
}

}  // namespace morva::kit_rpg
