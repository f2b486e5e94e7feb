#include "morva/morva-blocks/blocks/commerce/commerce_block.h"

#include "morva/morva-blocks/blocks/commerce/commerce_records.h"
#include "morva/morva-blocks/blocks/commerce/commerce_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<CommerceSettings>& CommerceSettings::table() {
    using S = CommerceSettings;
    static const auto table =
        field_table<S>(field("products", &S::products, list_of(text(32), 32)),
                       field("names", &S::names, list_of(text(48), 32)),
                       field("prices", &S::prices, list_of(integer(1, 1000000), 32)),
                       field("kinds", &S::kinds, list_of(text(8), 32)),
                       field("grants", &S::grants, list_of(text(32), 32)),
                       field("amounts", &S::amounts, list_of(integer(1, 1000000), 32)),
                       field("grants_currency", &S::grants_currency, list_of(text(32), 32)));
    return table;
}

BlockDescriptor declare_commerce_block() {
    BlockDescriptor d;
    d.name = "commerce";
    d.host_service = HostService::commerce;
    d.version = {1, 1};
    d.settings = commerce_settings_table().fields();
    d.components.push_back(component("PurchasePrompt", PurchasePromptRecord::table(), true));
    d.events.push_back(event("Purchased", CommerceProductOf::table()));
    d.events.push_back(event("Owned", CommerceProductOf::table()));
    d.events.push_back(event("Granted", CommerceGranted::table()));
    d.functions.push_back(
        function("prompt", items<ParamDecl>(param("player", entity()), param("product", text(32))),
                 boolean(), {}));
    d.functions.push_back(
        function("owns", items<ParamDecl>(param("player", entity()), param("product", text(32))),
                 boolean(), {}));
    return d;
}

}  // namespace morva::blocks
