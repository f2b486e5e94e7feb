// The phases block: the map phase an entity belongs to, kept in the entity's bag.

#include "morva/morva-blocks/blocks/phases/phases_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_phases_block() {
    BlockDescriptor d;
    d.name = "phases";
    d.version = {1, 0};
    d.components.push_back(
        component("Phase",
                  items<FieldDef>(field("map", text(32), empty_text()),
                                  field("owner", integer(0, 4294967295), whole(0)),
                                  field("slot", integer(0, 127), whole(0))),
                  true, std::nullopt));
    return d;
}

}  // namespace morva::blocks
