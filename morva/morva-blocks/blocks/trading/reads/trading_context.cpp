/*
 * Looks up the trading block's settings, component kinds and event handles together, so later code
 * reads them from the context instead of resolving names again. When a world has no context, the
 * settings fall back to one shared set of defaults.
 */
#include "morva/morva-blocks/blocks/trading/reads/trading_context.h"

#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

TradingContext resolve_trading_context(world::ContextResolver& r) {
    TradingContext c;
    c.settings = r.settings(trading_settings_table());
    c.trade = r.component("Trade");
    c.trade_request = r.component("TradeRequest");
    c.trader = r.component("Trader");
    c.requested = r.event("Requested");
    c.started = r.event("Started");
    c.changed = r.event("Changed");
    c.ready = r.event("Ready");
    c.confirmed = r.event("Confirmed");
    c.completed = r.event("Completed");
    c.cancelled = r.event("Cancelled");
    c.gifted = r.event("Gifted");
    c.refused = r.event("Refused");
    // These handles are kept as optionals, unlike the block's own above, so code must check them
    // before use.
    c.commerce_granted = r.event_of("commerce", "Granted");
    c.coins_changed = r.event_of("currency", "Changed");
    c.bag_changed = r.event_of("inventory", "Changed");
    c.pets = world::block_entry(r.world(), "pets") != nullptr;
    return c;
}

const TradingSettings& trading_settings_of(const world::World& world) {
    // Static because the function answers a reference, which a local would leave dangling.
    static const TradingSettings defaults;
    const TradingContext* c = trading_context(world);
    return c ? c->settings : defaults;
}

}  // namespace morva::blocks
