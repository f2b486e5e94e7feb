#include "morva/morva-blocks/blocks/abilities/abilities_block.h"

#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/declared_move.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_abilities_block() {
    BlockDescriptor d;
    d.name = "abilities";
    d.version = {1, 4};
    d.needs = {"health"};
    d.settings = items<FieldDef>(
        field("mana", number(0, 10000), num(100)), field("mana_regen", number(0, 1000), num(5)),
        field("loadout", list_of(text(16), 4), empty_list()),
        field("max_effects", integer(1, 32), whole(16)), field("auto_cast", boolean(), yes()),
        field("clear_on_death", boolean(), yes()));
    d.tables.push_back(table(
        "abilities", 8,
        items<FieldDef>(
            field("id", text(16), empty_text()), field("label", text(24), empty_text()),
            field("icon", text(32), empty_text()), field("key", text(1), empty_text()),
            enum_field(
                "kind",
                one_of({"dash", "heal", "projectile", "area", "shield", "buff", "custom", "blink"}),
                "custom"),
            field("cooldown", number(0, 600), num(1)), field("cost", number(0, 10000), num(0)),
            field("power", number(0, 1000), num(0)), field("effect", text(32), empty_text()),
            field("duration", number(0, 600), num(5)), field("charges", integer(1, 9), whole(1)),
            field("weapon", text(32), empty_text()),
            field("color", color(), Value::color({0, 0, 0})),
            field("move", declared_move_type(), declared_move_default()))));
    d.tables.push_back(table(
        "status", 32,
        items<FieldDef>(
            field("id", text(32), empty_text()), field("label", text(24), empty_text()),
            field("icon", text(32), empty_text()),
            enum_field("kind", one_of({"buff", "debuff"}), "debuff"),
            enum_field("stack", one_of({"refresh", "add", "ignore", "strongest"}), "refresh"),
            field("max_stacks", integer(1, 99), whole(5)), field("speed", number(0.25, 4), num(1)),
            field("damage_taken", number(0, 10), num(1)),
            field("damage_dealt", number(0, 10), num(1)),
            field("damage_over_time", number(0, 1000), num(0)),
            field("heal_over_time", number(0, 1000), num(0)), field("stun", boolean(), no()),
            field("shield", number(0, 10000), num(0)), field("invisible", boolean(), no()),
            enum_field("aura", one_of({"auto", "none", "bubble", "bind", "motes"}), "auto"),
            field("color", color(), Value::color({0, 0, 0})))));
    return d;
}

}  // namespace morva::blocks
