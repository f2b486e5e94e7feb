#pragma once
// A player's trading record (`Trader`), which the currency block's transfers and the trading
// block both keep.

#include <cstdint>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// A player's `Trader`: minutes played and the coins held that were bought with credits.
struct TraderRecord {
    std::int64_t minutes = 0;
    std::int64_t credit_coins = 0;
    bool operator==(const TraderRecord&) const = default;
};

/// The player's `Trader`, a missing or non-integer field reading 0; zeros without one.
TraderRecord trader_of(const world::World& world, ScriptId player);

/// Writes the player's `Trader` whole, each value raised to at least 0; false when the game does
/// not use the trading block or the write was refused.
bool set_trader(world::World& world, ScriptId player, TraderRecord record);

}  // namespace morva::blocks
