#include "morva/morva-blocks/blocks/npcs/npcs_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_npcs_block() {
    BlockDescriptor d;
    d.name = "npcs";
    d.version = {1, 0};
    d.needs = {"health"};
    d.settings = items<FieldDef>(
        field("kinds", list_of(text(32), 16), texts({"zombie"})),
        field("behaviours",
              list_of(one_of({"idle", "wander", "patrol", "chase", "flee", "follow", "guard"}), 16),
              empty_list()),
        field("health", list_of(number(0, 100000), 16), empty_list()),
        field("speed", list_of(number(0.5, 20), 16), empty_list()),
        field("weapons", list_of(text(32), 16), empty_list()),
        field("aggro", list_of(number(0, 200), 16), empty_list()),
        field("leash", list_of(number(0, 1000), 16), empty_list()),
        field("team", list_of(text(32), 16), empty_list()),
        field("outfits", list_of(text(32), 16), empty_list()),
        field("names", list_of(text(32), 16), empty_list()),
        field("flee_at", list_of(number(0, 1), 16), empty_list()),
        field("max_npcs", integer(0, 500), whole(60)),
        field("corpse_seconds", number(0, 60), num(2)), field("wave_hud", boolean(), yes()),
        field("wave_rate", number(0.1, 30), num(2)), field("talk", boolean(), yes()),
        field("scale", list_of(number(0.5, 4), 16), empty_list()), field("floors", boolean(), no()),
        field("models", list_of(text(64), 16), empty_list()));
    return d;
}

}  // namespace morva::blocks
