#include "morva/morva-blocks/blocks/crafting/crafting_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_crafting_block() {
    BlockDescriptor d;
    d.name = "crafting";
    d.version = {1, 0};
    d.needs = {"inventory"};
    d.settings = items<FieldDef>(field("station_range", number(0, 20), num(4)),
                                 field("ui", boolean(), yes()));
    d.tables.push_back(table("recipes", 200,
                             items<FieldDef>(field("id", text(32), empty_text()),
                                             field("inputs", list_of(text(40), 8), empty_list()),
                                             field("output", text(40), empty_text()),
                                             field("seconds", number(0, 600), num(0)),
                                             field("station", text(32), empty_text()),
                                             field("unlock", text(32), empty_text()))));
    return d;
}

}  // namespace morva::blocks
