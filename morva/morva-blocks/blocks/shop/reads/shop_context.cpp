#include "morva/morva-blocks/blocks/shop/reads/shop_context.h"

namespace morva::blocks {

ShopContext resolve_shop_context(world::ContextResolver& r) {
    ShopContext c;
    c.settings = r.settings(ShopSettings::table());
    c.shop = r.component("Shop");
    c.bought = r.event("Bought");
    c.refused = r.event("Refused");
    c.opened = r.event("Opened");
    c.named = r.call_if_used("currency", "named");
    c.add_named = r.call_if_used("currency", "addNamed");
    c.give = r.call_if_used("inventory", "give");
    return c;
}

}  // namespace morva::blocks
