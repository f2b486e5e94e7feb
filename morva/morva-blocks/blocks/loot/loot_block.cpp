/*
 * Builds the loot block's descriptor by filling a local value part by part and returning it.
 * Events and tables take their columns from the record structs, so a column changed there changes
 * the declaration too. The two config tables also carry their row checks, which are defined apart
 * from this function.
 */
#include "morva/morva-blocks/blocks/loot/loot_block.h"

#include "morva/morva-blocks/blocks/loot/loot_records.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_loot_block() {
    BlockDescriptor d;
    d.name = "loot";
    d.version = {1, 0};
    d.needs = {"inventory"};
    d.events.push_back(event("Given", LootGiven::table()));
    d.events.push_back(event("Dropped", LootDropped::table()));
    // The bound of 64 equals the record limits added up: at most 32 rolls plus at most 32
    // guaranteed specs. `give` uses the same bound.
    d.functions.push_back(
        function("roll", items<ParamDecl>(param("table", text(32))), list_of(text(40), 64), {}));
    d.functions.push_back(
        function("items", items<ParamDecl>(param("table", text(32))), list_of(text(32), 32), {}));
    // The 32 here and in `items` equals the entry cap per table that `check_loot_entry_rows`
    // reports on.
    d.functions.push_back(function("odds", items<ParamDecl>(param("table", text(32))),
                                   list_of(number(0, 100), 32), {}));
    d.functions.push_back(
        function("give", items<ParamDecl>(param("player", entity()), param("table", text(32))),
                 list_of(text(40), 64), {}));
    d.functions.push_back(
        function("drop",
                 items<ParamDecl>(param("table", text(32)), param("position", vector3()),
                                  param("owner", entity())),
                 entities(), {}));
    d.tables.push_back(table("loot", 256, LootHeadRow::table().fields(), check_loot_rows));
    d.tables.push_back(
        table("loot_entries", 1024, LootEntryRow::table().fields(), check_loot_entry_rows));
    return d;
}

}  // namespace morva::blocks
