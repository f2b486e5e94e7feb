#include "morva/morva-blocks/blocks/shop/shop_block.h"

#include "morva/morva-blocks/blocks/shop/shop_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<ShopSettings>& shop_settings_table() {
    using S = ShopSettings;
    static const auto table = field_table<S>(field("range", &S::range, number(1, 10), 4.0),
                                             field("auto", &S::buy_on_press, boolean(), true));
    return table;
}

BlockDescriptor declare_shop_block() {
    BlockDescriptor d;
    d.name = "shop";
    d.version = {1, 1};
    d.needs = {"currency", "inventory"};
    d.settings = shop_settings_table().fields();
    d.components.push_back(component("Shop",
                                     items<FieldDef>(field("item", text(32), empty_text()),
                                                     field("price", integer(0, 1000000), whole(0)),
                                                     field("count", integer(1, 999), whole(1)),
                                                     field("currency", text(32), empty_text())),
                                     true, std::nullopt));
    d.events.push_back(
        event("Bought", items<ParamDecl>(param("player", entity()), param("shop", entity()))));
    d.events.push_back(
        event("Refused", items<ParamDecl>(param("player", entity()), param("shop", entity()),
                                          param("reason", text(16)))));
    d.events.push_back(
        event("Opened", items<ParamDecl>(param("player", entity()), param("shop", entity()))));
    d.functions.push_back(
        function("buy", items<ParamDecl>(param("player", entity()), param("shop", entity())),
                 boolean(), {}));
    d.systems.push_back(system("shop", 0));
    return d;
}

}  // namespace morva::blocks
