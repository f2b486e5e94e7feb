// The phases block: the map phase an entity belongs to, kept in the entity's bag.

#include "morva/morva-blocks/blocks/phases/phases_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<PhaseRecord>& PhaseRecord::table() {
    using R = PhaseRecord;
    static const auto table = field_table<R>(field("map", &R::map, text(32)),
                                             field("owner", &R::owner, integer(0, 4294967295)),
                                             field("slot", &R::slot, integer(0, 127)));
    return table;
}

BlockDescriptor declare_phases_block() {
    BlockDescriptor d;
    d.name = "phases";
    d.version = {1, 0};
    d.components.push_back(component("Phase", PhaseRecord::table(), true));
    return d;
}

}  // namespace morva::blocks
