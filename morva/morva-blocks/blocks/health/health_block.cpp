#include "morva/morva-blocks/blocks/health/health_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_health_block() {
    BlockDescriptor d;
    d.name = "health";
    d.version = {1, 4};
    d.settings = items<FieldDef>(
        field("max", number(1, 10000), num(100)), field("respawn_seconds", number(0, 30), num(3)),
        field("fall_y", number(-1000, 1000), num(-50)), field("auto_respawn", boolean(), yes()),
        field("fall_death", boolean(), yes()));
    return d;
}

}  // namespace morva::blocks
