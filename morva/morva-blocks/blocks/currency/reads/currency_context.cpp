#include "morva/morva-blocks/blocks/currency/reads/currency_context.h"

#include <utility>

#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

CurrencyContext resolve_currency_context(world::ContextResolver& r) {
    CurrencyContext c;
    c.settings = r.settings(CurrencySettings::table());
    for (CurrencyDef& def : r.rows("currencies", CurrencyDef::table()))
        c.currencies.push_back(completed_currency(std::move(def)));
    c.wallet = r.component("Wallet");
    c.resources = r.kind("Resources");
    c.changed = r.event("Changed");
    c.resource_changed = r.event("ResourceChanged");
    c.add = r.call("currency", "add");
    c.named = r.call("currency", "named");
    c.add_named = r.call("currency", "addNamed");
    c.trading = world::block_entry(r.world(), "trading") != nullptr;
    return c;
}

const CurrencySettings& currency_settings(const world::World& world) {
    static const CurrencySettings defaults;
    const CurrencyContext* c = currency_context(world);
    return c ? c->settings : defaults;
}

}  // namespace morva::blocks
