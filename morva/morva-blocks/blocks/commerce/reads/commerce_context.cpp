/*
 * Settings are read first because the products and credit items are both derived from them; the
 * prompt kind and event handles are then looked up by name.
 */
#include "morva/morva-blocks/blocks/commerce/reads/commerce_context.h"

namespace morva::blocks {

CommerceContext resolve_commerce_context(world::ContextResolver& r) {
    CommerceContext c;
    c.settings = r.settings(CommerceSettings::table());
    c.products = commerce_products(c.settings);
    c.credit_items = commerce_credit_items(c.settings);
    c.prompt = r.component("PurchasePrompt");
    c.purchased = r.event("Purchased");
    c.owned = r.event("Owned");
    c.granted = r.event("Granted");
    return c;
}

}  // namespace morva::blocks
