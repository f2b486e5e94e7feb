#include "morva/morva-blocks/blocks/weapons/weapons_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_weapons_block() {
    BlockDescriptor d;
    d.name = "weapons";
    d.version = {1, 6};
    d.needs = {"health"};
    d.settings = items<FieldDef>(
        field("weapons", list_of(text(32), 8), texts({"pistol"})),
        field("damage", list_of(number(0, 10000), 8), empty_list()),
        field("rate", list_of(number(0.1, 30), 8), empty_list()),
        field("ammo", list_of(integer(0, 999), 8), empty_list()),
        field("reload", list_of(number(0, 10), 8), empty_list()),
        field("range", list_of(number(1, 500), 8), empty_list()),
        field("friendly_fire", boolean(), no()), field("apply_damage", boolean(), yes()),
        field("auto_reload", boolean(), yes()),
        field("kinds", list_of(one_of({"hitscan", "melee", "projectile"}), 8), empty_list()),
        field("pellets", list_of(integer(1, 32), 8), empty_list()),
        field("spread", list_of(number(0, 45), 8), empty_list()),
        field("bloom", list_of(number(0, 10), 8), empty_list()),
        field("recoil", list_of(number(0, 15), 8), empty_list()),
        field("falloff", list_of(number(0, 500), 8), empty_list()),
        field("headshot", list_of(number(1, 10), 8), empty_list()),
        field("speed", list_of(number(0, 200), 8), empty_list()),
        field("radius", list_of(number(0, 20), 8), empty_list()),
        field("swing", list_of(number(0, 2), 8), empty_list()),
        field("arc", list_of(number(0, 360), 8), empty_list()), field("as_items", boolean(), no()),
        field("aim_assist", boolean(), yes()), field("damage_numbers", boolean(), yes()),
        field("color", list_of(color(), 8), empty_list()),
        field("size", list_of(number(0.05, 3), 8), empty_list()),
        field("models", list_of(text(64), 8), empty_list()));
    return d;
}

}  // namespace morva::blocks
