#include "morva/morva-blocks/blocks/physics_play/physics_play_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_physics_play_block() {
    BlockDescriptor d;
    d.name = "physics_play";
    d.version = {1, 0};
    d.settings = items<FieldDef>(
        field("grab", boolean(), yes()), field("grab_range", number(1, 10), num(4)),
        field("carry_mass", number(1, 1000), num(50)), field("throw_speed", number(1, 40), num(14)),
        field("grab_players", boolean(), no()),
        enum_field("ragdoll", one_of({"off", "on_death", "on_knockdown"}), "on_death"),
        field("max_debris", integer(0, 300), whole(200)),
        field("debris_seconds", number(1, 120), num(15)),
        field("weapon_force", number(0, 60), num(12)));
    return d;
}

}  // namespace morva::blocks
