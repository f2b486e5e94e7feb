#include "morva/morva-blocks/blocks/navigation/navigation_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_navigation_block() {
    BlockDescriptor d;
    d.name = "navigation";
    d.version = {1, 0};
    d.settings = items<FieldDef>(
        field("minimap", boolean(), yes()), field("compass", boolean(), no()),
        field("map_size", number(0, 400), num(0)), field("rotate", boolean(), yes()),
        field("show_teammates", boolean(), yes()), field("show_enemies", boolean(), no()),
        field("trail", boolean(), no()), field("max_markers", integer(1, 256), whole(64)),
        field("auto", list_of(one_of({"quest", "shops", "checkpoints", "teammates", "npcs"}), 5),
              Value::list({Value::enumeration(0), Value::enumeration(1), Value::enumeration(2),
                           Value::enumeration(3), Value::enumeration(4)})));
    return d;
}

}  // namespace morva::blocks
