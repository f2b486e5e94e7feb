#pragma once
// A player's trading record (`Trader`, see trading_records.h), which the currency block's
// transfers and the trading block both keep.

#include "morva/morva-blocks/blocks/trading/trading_records.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The player's `Trader`; zeros without one.
TraderRecord trader_of(const world::World& world, ScriptId player);

/// Writes the player's `Trader` whole, each value held to its field's range (at least 0);
/// false when the game does not use the trading block or the write was refused.
bool set_trader(world::World& world, ScriptId player, const TraderRecord& record);

}  // namespace morva::blocks
