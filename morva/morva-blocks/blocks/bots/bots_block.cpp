// The bots block: how many fill bots a room keeps, and the mark they carry.

#include "morva/morva-blocks/blocks/bots/bots_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_bots_block() {
    BlockDescriptor d;
    d.name = "bots";
    d.version = {1, 0};
    d.settings = items<FieldDef>(field("fill_to", integer(0, 32), whole(0)));
    // A mark without fields: scripts test for it.
    d.components.push_back(component("Bot", {}, true, std::nullopt));
    return d;
}

}  // namespace morva::blocks
