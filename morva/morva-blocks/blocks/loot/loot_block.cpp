#include "morva/morva-blocks/blocks/loot/loot_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_loot_block() {
    BlockDescriptor d;
    d.name = "loot";
    d.version = {1, 0};
    d.needs = {"inventory"};
    d.events.push_back(
        event("Given", items<ParamDecl>(param("player", entity()), param("table", text(32)))));
    d.events.push_back(
        event("Dropped", items<ParamDecl>(param("table", text(32)), param("position", vector3()))));
    d.functions.push_back(
        function("roll", items<ParamDecl>(param("table", text(32))), list_of(text(40), 64), {}));
    d.functions.push_back(
        function("items", items<ParamDecl>(param("table", text(32))), list_of(text(32), 32), {}));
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
    d.tables.push_back(
        table("loot", 256,
              items<FieldDef>(field("id", text(32), empty_text()),
                              field("rolls", integer(1, 32), whole(1)),
                              field("guaranteed", list_of(text(40), 32), empty_list())),
              check_loot_rows));
    d.tables.push_back(table("loot_entries", 1024,
                             items<FieldDef>(field("table", text(32), empty_text()),
                                             field("item", text(32), empty_text()),
                                             field("weight", integer(1, 1000000), whole(1)),
                                             field("min", integer(1, 999), whole(1)),
                                             field("max", integer(1, 999), whole(1))),
                             check_loot_entry_rows));
    return d;
}

}  // namespace morva::blocks
