#pragma once
// The entry points by which the live room drives its fill bots and the probe its bots, the
// same way tick by tick: a bot's state from a seed, the action ids a bot can hold, the bot's
// view with the sight switches its state asks for, its control input (`drive_bot`), then its
// UI answers, with the closes applied to the bot's own copy of its open menus.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-package/action_def.h"
#include "morva/morva-gameui/client_ui.h"
#include "morva/morva-playtest/behaviour/driver.h"
#include "morva/morva-playtest/behaviour/menu_answers.h"
#include "morva/morva-playtest/sight/view.h"
#include "morva/morva-playtest/state/bot_state.h"

namespace morva::playtest {

/// What a caller keeps of each bot.
struct PlaytestBot {
    /// The bot's copy of the menus and panels the game holds open for it.
    gameui::ClientUi menus;
    BotState state;
    /// The world's key of the bot's player.
    std::uint32_t player_id = 0;
    /// The script id of the bot's player entity.
    std::uint32_t script_id = 0;
    /// The yaw of the bot's last control input (rad).
    float yaw = 0.0f;
};

/// The ids of the game's actions with the engine's hold actions the movement needs, in the
/// action bar's order: bit i of a bot's held mask names id i.
std::vector<std::string> bot_action_ids(world::World& world,
                                        std::vector<dravo::package::ActionDef> actions);

/// The sight switches the bot's state asks for at this tick.
std::uint32_t sight_switches(const BotState& state, std::uint32_t tick, std::uint32_t tick_hz);

/// The bot's view this tick; reads the state and does not change it.
BotView build_bot_view(const BotState& state, const world::World& world, std::uint32_t script_id,
                       float yaw, std::uint32_t tick, const std::vector<std::string>& action_ids,
                       CastCounts* counts = nullptr);

/// The newest menu the bot's copy holds open; null when none.
const gameui::OpenMenu* newest_menu(const gameui::ClientUi& menus);

/// Applies a close the bot sends to its own copy, as a client removes a menu it closes.
void apply_own_reply(gameui::ClientUi& menus, const gameui::UiReply& reply);

}  // namespace morva::playtest
