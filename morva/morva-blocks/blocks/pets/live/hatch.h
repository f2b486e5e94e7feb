#pragma once
// Eggs: an offer (a press at a stand or the `offer` call) opens the egg sheet, the engine's
// shop menu -4 listing the egg, its price and the chance of every kind; only the player's own
// Hatch pick on it hatches. A hatch is refused ("loading", "full", "coins", "empty") before
// anything is charged: the egg is rolled first, then the price is taken, then the shine is
// drawn from the world's stream and the pet added. The same odds serve the calls, the probe
// and the bots' choice of stands.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dravo/dravo-net/messages/client_message.h"
#include "dravo/dravo-net/messages/ui_message.h"
#include "morva/morva-blocks/live/host_hooks.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The engine's menu number of the egg sheet.
inline constexpr std::int32_t egg_sheet_menu = -4;

/// Records the egg as the player's offer (no save) and emits `Offered`.
void offer_egg(world::World& world, ScriptId player, std::string_view egg);

/// The kinds of a loot table with their chances in percent, kinds in first-seen order; empty
/// when the table is missing.
std::vector<std::pair<std::string, double>> egg_chances(const world::World& world,
                                                        std::string_view loot);

/// The chances of the egg's loot table; empty for an unknown egg.
std::vector<std::pair<std::string, double>> egg_odds_for(const world::World& world,
                                                         std::string_view egg);

/// A number as a percentage: at most two decimals, no trailing zeros ("1%", "0.25%"), "<0.01%"
/// for a positive value that would read 0.
std::string percent_text(double value);

/// The egg sheet of the egg; none for an unknown egg.
std::optional<dravo::net::ui::MenuDto> egg_sheet(const world::World& world, std::string_view egg);

/// The sheets the tick's `Offered` events open and the closes its `Hatched` events send.
std::vector<PlayerUi> pets_tick_requests(world::World& world, std::span<const BlockEvent> events);

/// A pick or a close on the egg sheet.
void pets_ui_reply(world::World& world, ScriptId player, const dravo::net::UiReply& reply);

/// The positions of the stands whose egg the player can pay for now, in id order.
std::vector<std::array<float, 3>> affordable_egg_stands(const world::World& world, ScriptId player);

}  // namespace morva::blocks
