#pragma once
// A bot's answers to the game UI after its control input: the tutorial skip it queued, its
// trade reply, and its answer to the newest open menu. It reads a menu for a time that depends
// on its skill, prefers the choice a tutorial points at, likes "equip", picks at random
// otherwise, never buys from menus its own action presses opened (nor does a fill bot), and
// closes what it has answered unless the menu requires a choice.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-gameui/records.h"
#include "morva/morva-playtest/state/bot_state.h"

namespace morva::playtest {

/// A pick a bot may make: (choice id, choice value).
using MenuCandidate = std::pair<std::string, std::string>;

/// The skip of the tutorial card the driver queued, as a pick on the card's menu id.
std::optional<gameui::UiReply> take_tutorial_skip(BotState& bot);

/// The trade reply the driver queued, as the keyed reply "trade".
std::optional<gameui::UiReply> take_trade_reply(BotState& bot);

/// The bot's answer to the newest open menu this tick (none: no menu open).
std::optional<gameui::UiReply> answer_menu(BotState& bot, const gameui::OpenMenu* menu,
                                           std::uint32_t tick, std::uint32_t tick_hz);

/// The candidates of an inventory menu: (item id, action id) for each item's actions.
std::vector<MenuCandidate> inventory_menu_choices(const gameui::OpenMenu& menu);

/// The candidates of any menu, by its kind.
std::vector<MenuCandidate> menu_candidates(const gameui::OpenMenu& menu);

}  // namespace morva::playtest
