/*
 * Joins a bot's own state to its sight and its menus. The state and the tick pick the sight
 * switches, build_bot_view hands them to see_world, and a close the bot sends shrinks the menu
 * list from whose end newest_menu reads.
 */
#include "morva/morva-playtest/bots.h"

#include <algorithm>

#include "morva/morva-world/actions/actions.h"

namespace morva::playtest {

std::vector<std::string> bot_action_ids(world::World& world,
                                        std::vector<dravo::package::ActionDef> actions) {
    std::vector<std::string> ids;
    for (const auto& action : world::add_move_actions(world, std::move(actions)))
        ids.push_back(action.id);
    return ids;
}

std::uint32_t sight_switches(const BotState& state, std::uint32_t tick, std::uint32_t tick_hz) {
    const std::uint32_t rate = rate_of(tick_hz);
    const std::uint32_t now = bot_now(state, tick, tick_hz);
    std::uint32_t switches = 0;
    if (state.remembered_goal) {
        // Look-ahead and wall probes are asked only in the first four seconds after the goal's
        // tick; the clearance wish stays for as long as the goal is remembered.
        if (now < state.remembered_goal->tick + ticks_for(4.0, rate)) {
            switches |= sight::look_ahead | sight::probe_walls;
        }
        switches |= sight::want_clearance;
    } else {
        const auto& seen = state.explore.seen_at;
        // Seen at tick 100, the place stays fresh for ticks 100 to 107; at 108, or with a stamp
        // later than now, both switches are set again.
        const bool fresh = seen && *seen <= now && now < *seen + 8;
        if (!fresh) switches |= sight::look_ahead | sight::probe_walls;
    }
    if (!state.fill_bot) switches |= sight::full_sight;
    return switches;
}

BotView build_bot_view(const BotState& state, const world::World& world, std::uint32_t script_id,
                       float yaw, std::uint32_t tick, const std::vector<std::string>& action_ids,
                       CastCounts* counts) {
    return see_world(world, script_id, yaw, tick, action_ids,
                     sight_switches(state, tick, world.tick_hz), counts);
}

const gameui::OpenMenu* newest_menu(const gameui::ClientUi& menus) {
    return menus.menus.empty() ? nullptr : &menus.menus.back().first;
}

void apply_own_reply(gameui::ClientUi& menus, const gameui::UiReply& reply) {
    const auto* close = std::get_if<dravo::net::ui_reply::MenuClose>(&reply);
    if (!close) return;
    // If the closed menu was the last entry, newest_menu then gives the one before it.
    std::erase_if(menus.menus, [&](const auto& entry) { return entry.first.menu == close->menu; });
    menus.back_ids.erase(close->menu);
    menus.last_closed = close->menu;
}

}  // namespace morva::playtest
