#include "morva/morva-blocks/blocks/commerce/commerce_block.h"

#include "morva/morva-blocks/blocks/commerce/commerce_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<CommerceSettings>& commerce_settings_table() {
    using S = CommerceSettings;
    static const auto table = field_table<S>(
        field("products", &S::products, list_of(text(32), 32), empty_list()),
        field("names", &S::names, list_of(text(48), 32), empty_list()),
        field("prices", &S::prices, list_of(integer(1, 1000000), 32), empty_list()),
        field("kinds", &S::kinds, list_of(text(8), 32), empty_list()),
        field("grants", &S::grants, list_of(text(32), 32), empty_list()),
        field("amounts", &S::amounts, list_of(integer(1, 1000000), 32), empty_list()),
        field("grants_currency", &S::grants_currency, list_of(text(32), 32), empty_list()));
    return table;
}

BlockDescriptor declare_commerce_block() {
    BlockDescriptor d;
    d.name = "commerce";
    d.version = {1, 1};
    d.settings = commerce_settings_table().fields();
    d.components.push_back(component(
        "PurchasePrompt",
        items<FieldDef>(
            field("product", text(32), empty_text()), field("name", text(48), empty_text()),
            field("price", integer(0, 1000000), whole(0)), field("pass", boolean(), no()),
            field("nonce", integer(0, 4294967295), whole(0)), field("ad", boolean(), no())),
        true, std::nullopt));
    d.events.push_back(event(
        "Purchased", items<ParamDecl>(param("player", entity()), param("product", text(32)))));
    d.events.push_back(
        event("Owned", items<ParamDecl>(param("player", entity()), param("product", text(32)))));
    d.events.push_back(event(
        "Granted", items<ParamDecl>(param("player", entity()), param("product", text(32)),
                                    param("item", text(48)), param("count", integer(0, 1000000)))));
    d.functions.push_back(
        function("prompt", items<ParamDecl>(param("player", entity()), param("product", text(32))),
                 boolean(), {}));
    d.functions.push_back(
        function("owns", items<ParamDecl>(param("player", entity()), param("product", text(32))),
                 boolean(), {}));
    return d;
}

}  // namespace morva::blocks
