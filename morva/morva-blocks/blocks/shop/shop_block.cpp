#include "morva/morva-blocks/blocks/shop/shop_block.h"

#include "morva/morva-blocks/blocks/shop/shop_records.h"
#include "morva/morva-blocks/blocks/shop/shop_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<ShopSettings>& ShopSettings::table() {
    using S = ShopSettings;
    static const auto table = field_table<S>(field("range", &S::range, number(1, 10)),
                                             field("auto", &S::buy_on_press, boolean()));
    return table;
}

BlockDescriptor declare_shop_block() {
    BlockDescriptor d;
    d.name = "shop";
    d.version = {1, 1};
    d.needs = {"currency", "inventory"};
    d.settings = shop_settings_table().fields();
    d.components.push_back(component("Shop", ShopRecord::table(), true));
    d.events.push_back(event("Bought", ShopVisit::table()));
    d.events.back().known = KnownEvent::shop_bought;
    d.events.push_back(event("Refused", ShopRefused::table()));
    d.events.push_back(event("Opened", ShopVisit::table()));
    d.functions.push_back(
        function("buy", items<ParamDecl>(param("player", entity()), param("shop", entity())),
                 boolean(), {}));
    d.systems.push_back(system("shop", 0));
    return d;
}

}  // namespace morva::blocks
