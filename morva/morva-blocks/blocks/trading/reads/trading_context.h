#pragma once
// The trading block's context in a world: its settings, its kinds, the handles of its events
// and which of the blocks whose goods it trades the game uses; built once per world when its
// blocks are set and never changed after. Reads answer references into the context: nothing is
// copied per call or per tick.

#include <optional>

#include "morva/morva-blocks/blocks/trading/trading_settings.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct TradingContext {
    TradingSettings settings;
    world::KindIndex trade = 0, trade_request = 0, trader = 0;
    world::EventHandle requested, started, changed, ready, confirmed, completed, cancelled, gifted,
        refused;
    /// The events of other blocks it hears: a commerce grant, a wallet or a bag that changed.
    std::optional<world::EventHandle> commerce_granted, coins_changed, bag_changed;
    /// Whether the game uses the pets block, whose pets may trade.
    bool pets = false;
};

/// Builds the context of the world's trading block.
TradingContext resolve_trading_context(world::ContextResolver& r);

/// The world's trading context; null when the game does not use the block.
inline const TradingContext* trading_context(const world::World& world) {
    return world::block_context<TradingContext>(world);
}

/// The settings of the world's trading block (the defaults when the game does not use it).
const TradingSettings& trading_settings_of(const world::World& world);

}  // namespace morva::blocks
