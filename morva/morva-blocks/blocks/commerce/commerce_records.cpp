/*
 * Builds the field tables that tie each commerce record's members to their field names, types and
 * limits. The order of the fields is the order of the values in a written prompt or an event
 * payload, so moving one shifts the positions readers index by. Each table is a function-local
 * static, built on the first call and shared by reference afterwards.
 */
#include "morva/morva-blocks/blocks/commerce/commerce_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<PurchasePromptRecord>& PurchasePromptRecord::table() {
    using R = PurchasePromptRecord;
    static const auto table = field_table<R>(
        field("product", &R::product, text(32)), field("name", &R::name, text(48)),
        field("price", &R::price, integer(0, 1000000)), field("pass", &R::pass, boolean()),
        field("nonce", &R::nonce, integer(0, 4294967295)), field("ad", &R::ad, boolean()));
    return table;
}

const FieldTable<CommerceProductOf>& CommerceProductOf::table() {
    using R = CommerceProductOf;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("product", &R::product, text(32)));
    return table;
}

const FieldTable<CommerceGranted>& CommerceGranted::table() {
    using R = CommerceGranted;
    // `item` is wider than `product` because it may carry a prefix: "currency:" and a 32-character
    // id make 41 characters, within 48.
    static const auto table = field_table<R>(
        field("player", &R::player, entity()), field("product", &R::product, text(32)),
        field("item", &R::item, text(48)), field("count", &R::count, integer(0, 1000000)));
    return table;
}

}  // namespace morva::blocks
