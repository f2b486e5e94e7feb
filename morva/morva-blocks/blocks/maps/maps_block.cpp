#include "morva/morva-blocks/blocks/maps/maps_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_maps_block() {
    BlockDescriptor d;
    d.name = "maps";
    d.version = {1, 0};
    d.components.push_back(component(
        "MapEvent",
        items<FieldDef>(field("map", text(32), empty_text()),
                        field("event", text(32), empty_text()), field("solid", boolean(), no()),
                        field("prompt", text(32), empty_text())),
        true, std::nullopt));
    d.components.push_back(component(
        "GridWalk", items<FieldDef>(field("path", text(64), empty_text())), true, std::nullopt));
    d.events.push_back(
        event("Traveled", items<ParamDecl>(param("player", entity()), param("map", text(32)),
                                           param("x", integer(-2147483648LL, 2147483647LL)),
                                           param("y", integer(-2147483648LL, 2147483647LL)))));
    return d;
}

}  // namespace morva::blocks
