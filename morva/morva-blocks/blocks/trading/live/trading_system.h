#pragma once
// What the trading block does on its own each tick and at its hooks: requests expire or end
// when their target leaves, trades end when a partner leaves, spectates or walks out of range,
// a joining player's trading save keys are read back once the save has loaded, minutes played
// are counted and saved, the record of credit goods follows purchases, coin spending and bag
// changes, a leaving player's entries go, and the `trade` action joins the game's controls.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/action_def.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Ends the player's trade (both sides' `Trade` removed; `Cancelled` by, other, reason with the
/// other side as other) or, without one, the player's pending request (`Cancelled` with the
/// player as by and the asked player as other); false when there was neither.
bool cancel_trade(world::World& world, ScriptId player, ScriptId by, std::string_view reason);

/// a + b held to the 64-bit range.
std::int64_t saturating_sum(std::int64_t a, std::int64_t b);

/// Whether the two players stand within the `range` setting (always, for a range of 0 or less).
bool in_trade_range(const world::World& world, ScriptId a, ScriptId b);

/// Writes "trade.minutes" and "trade.credit_coins" from the player's `Trader` once the player's
/// saved values were read back.
void save_trader_keys(world::World& world, ScriptId player);

/// The `trading` system.
void trading_system(world::World& world);

/// The leave hook: the player's trade ends ("left"), the request goes quietly, and every entry
/// of the player in the trading record is dropped.
void trading_player_left(world::World& world, ScriptId player);

/// The end-of-step hook: bought coins from commerce grants, coins spent below the bought ones,
/// and credit items capped by what the bag still holds.
void trading_events(world::World& world, std::span<const BlockEvent> events);

/// Appends the `trade` action (label "Trade", or "Gift" with trading off, icon "trade",
/// priority 8, the first free key of t, y, u, j) when trading or gifting and `ui` are on.
void add_trade_action(const world::World& world, std::vector<dravo::package::ActionDef>& actions);

}  // namespace morva::blocks
