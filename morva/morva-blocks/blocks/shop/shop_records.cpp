#include "morva/morva-blocks/blocks/shop/shop_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<ShopRecord>& ShopRecord::table() {
    using R = ShopRecord;
    static const auto table = field_table<R>(
        field("item", &R::item, text(32)), field("price", &R::price, integer(0, 1000000)),
        field("count", &R::count, integer(1, 999)), field("currency", &R::currency, text(32)));
    return table;
}

const FieldTable<ShopVisit>& ShopVisit::table() {
    using R = ShopVisit;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("shop", &R::shop, entity()));
    return table;
}

const FieldTable<ShopRefused>& ShopRefused::table() {
    using R = ShopRefused;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("shop", &R::shop, entity()),
                       field("reason", &R::reason, text(16)));
    return table;
}

}  // namespace morva::blocks
