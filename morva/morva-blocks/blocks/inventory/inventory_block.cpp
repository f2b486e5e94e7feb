#include "morva/morva-blocks/blocks/inventory/inventory_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_inventory_block() {
    BlockDescriptor d;
    d.name = "inventory";
    d.version = {1, 5};
    d.settings = items<FieldDef>(
        field("slots", integer(1, 40), whole(5)), field("use_range", number(0, 100), num(5)),
        field("cooldown", number(0, 5), num(0.25)), field("equip_rate", number(0, 1000), num(2)),
        field("player_equip", boolean(), yes()), field("player_drop", boolean(), no()));
    return d;
}

}  // namespace morva::blocks
