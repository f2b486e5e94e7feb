#include "morva/morva-blocks/blocks/pickups/pickups_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_pickups_block() {
    BlockDescriptor d;
    d.name = "pickups";
    d.version = {1, 0};
    d.needs = {"inventory"};
    d.settings =
        items<FieldDef>(field("magnet", number(0, 20), num(3)), field("bob", boolean(), yes()),
                        field("lifetime", number(0, 3600), num(60)),
                        field("max_pickups", integer(1, 2000), whole(300)),
                        field("owner_seconds", number(0, 120), num(5)),
                        field("auto", boolean(), yes()), field("node_hits", boolean(), yes()));
    return d;
}

}  // namespace morva::blocks
