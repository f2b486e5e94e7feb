#include "morva/morva-blocks/blocks/zone/zone_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

std::vector<ParamDecl> zone_player_params() {
    return items<ParamDecl>(param("zone", entity()), param("player", entity()));
}

BlockDescriptor declare_zone_block() {
    BlockDescriptor d;
    d.name = "zone";
    d.version = {1, 1};
    d.components.push_back(component(
        "Zone", items<FieldDef>(field("players", entities(), empty_list())), false, std::nullopt));
    d.events.push_back(event("Enter", zone_player_params()));
    d.events.push_back(event("Leave", zone_player_params()));
    d.functions.push_back(
        function("playersIn", items<ParamDecl>(param("zone", entity())), entities(), {}));
    d.systems.push_back(system("track", 1));
    return d;
}

}  // namespace morva::blocks
