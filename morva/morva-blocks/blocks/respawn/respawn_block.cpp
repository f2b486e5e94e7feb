#include "morva/morva-blocks/blocks/respawn/respawn_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_respawn_block() {
    BlockDescriptor d;
    d.name = "respawn";
    d.version = {1, 2};
    d.needs = {"health"};
    d.settings = items<FieldDef>(
        enum_field("mode", one_of({"auto", "button", "round"}), "auto"),
        enum_field("checkpoints", one_of({"touch", "none"}), "touch"),
        field("save_checkpoints", boolean(), yes()),
        enum_field("spectate", one_of({"team", "all", "none"}), "team"),
        field("invulnerable_seconds", number(0, 30), num(2)),
        field("death_cam_seconds", number(0, 5), num(1.5)), field("strict", boolean(), no()),
        field("toasts", boolean(), yes()), field("death_title", text(40), empty_text()),
        field("waiting_text", text(40), empty_text()));
    return d;
}

}  // namespace morva::blocks
