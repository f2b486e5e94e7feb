/*
 * Binds the members of each loot record to named columns with a type and range. The declaration,
 * the row checks and the context reads go through these tables, so they agree on names and order.
 * Each table is a function-local static, built on the first call and returned by reference from
 * then on.
 */
#include "morva/morva-blocks/blocks/loot/loot_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<LootHeadRow>& LootHeadRow::table() {
    using R = LootHeadRow;
    static const auto table =
        field_table<R>(field("id", &R::id, text(32)), field("rolls", &R::rolls, integer(1, 32)),
                       field("guaranteed", &R::guaranteed, list_of(text(40), 32)));
    return table;
}

const FieldTable<LootEntryRow>& LootEntryRow::table() {
    using R = LootEntryRow;
    // Order matters, because a row may come as bare values: {"t", "gem", 0, 3, 2} reads as table,
    // item, weight, min, max. The member is `table_name` since a struct cannot also have a data
    // member called `table` beside the function.
    static const auto table = field_table<R>(
        field("table", &R::table_name, text(32)), field("item", &R::item, text(32)),
        field("weight", &R::weight, integer(1, 1000000)), field("min", &R::min, integer(1, 999)),
        field("max", &R::max, integer(1, 999)));
    return table;
}

const FieldTable<LootGiven>& LootGiven::table() {
    using R = LootGiven;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("table", &R::table_name, text(32)));
    return table;
}

const FieldTable<LootDropped>& LootDropped::table() {
    using R = LootDropped;
    static const auto table = field_table<R>(field("table", &R::table_name, text(32)),
                                             field("position", &R::position, vector3()));
    return table;
}

}  // namespace morva::blocks
