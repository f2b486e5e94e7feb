/*
 * Defines, for each crafting record, the one table that pairs field names with struct members,
 * their types and their limits. Each table is a function-local static, built on first use and
 * returned by reference. The block's declaration takes its fields from these tables while the live
 * code reads and writes the same structs, so a changed limit or name here alters both sides.
 */
#include "morva/morva-blocks/blocks/crafting/crafting_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<RecipeRowRecord>& RecipeRowRecord::table() {
    using R = RecipeRowRecord;
    static const auto table = field_table<R>(
        field("id", &R::id, text(32)), field("inputs", &R::inputs, list_of(text(40), 8)),
        field("output", &R::output, text(40)), field("seconds", &R::seconds, number(0, 600)),
        field("station", &R::station, text(32)), field("unlock", &R::unlock, text(32)));
    return table;
}

const FieldTable<CraftingStationRecord>& CraftingStationRecord::table() {
    using R = CraftingStationRecord;
    static const auto table =
        field_table<R>(field("kind", &R::kind, text(32)), field("title", &R::title, text(32)));
    return table;
}

const FieldTable<CraftingRecord>& CraftingRecord::table() {
    using R = CraftingRecord;
    // done_at is a point in world time, not a duration: a 10 second craft begun at world second
    // 100 stores 110. The qty limit equals the 999 crafts that one call may make.
    static const auto table = field_table<R>(field("recipe", &R::recipe, text(32)),
                                             field("qty", &R::qty, integer(0, 999)),
                                             field("done_at", &R::done_at, number(0, 4294967296.0)),
                                             field("waiting", &R::waiting, boolean()));
    return table;
}

const FieldTable<CraftingOpened>& CraftingOpened::table() {
    using R = CraftingOpened;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("station", &R::station, entity()));
    return table;
}

const FieldTable<CraftCount>& CraftCount::table() {
    using R = CraftCount;
    // A field added for one of the two events that carry this payload also appears in the other.
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("recipe", &R::recipe, text(32)),
                       field("qty", &R::qty, integer(0, 999)));
    return table;
}

const FieldTable<CraftRefused>& CraftRefused::table() {
    using R = CraftRefused;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("recipe", &R::recipe, text(32)),
                       field("reason", &R::reason, text(16)));
    return table;
}

}  // namespace morva::blocks
