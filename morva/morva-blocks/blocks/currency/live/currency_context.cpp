/*
 * Builds the context that bind_currency registers: the completed currency rows and the resolved
 * handles that the block's functions work with.
 */
#include "morva/morva-blocks/blocks/currency/live/currency_context.h"

#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

CurrencyContext resolve_currency_context(world::ContextResolver& r) {
    CurrencyContext c;
    c.settings = r.settings(currency_settings_table());
    for (const ValueList& row : world::block_table(r.world(), r.block(), "currencies"))
        c.currencies.push_back(read_currency_row(row));
    c.wallet = r.component("Wallet");
    // This kind can be absent, since prune_unused_resources drops it when there are no currency
    // rows.
    c.resources = r.kind("Resources");
    c.changed = r.event("Changed");
    c.resource_changed = r.event("ResourceChanged");
    c.add = r.call("currency", "add");
    c.named = r.call("currency", "named");
    c.add_named = r.call("currency", "addNamed");
    // Tells transfer whether credit coins have to move along with the coins.
    c.trading = world::block_entry(r.world(), "trading") != nullptr;
    return c;
}

}  // namespace morva::blocks
