#include "morva/morva-blocks/blocks/pets/pets_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_pets_block() {
    BlockDescriptor d;
    d.name = "pets";
    d.version = {1, 0};
    d.needs = {"save", "currency", "loot"};
    d.settings = items<FieldDef>(
        field("equip_slots", integer(1, 8), whole(3)), field("storage", integer(1, 200), whole(50)),
        field("max_level", integer(1, 100), whole(25)),
        field("xp_per_second", integer(0, 100), whole(1)),
        field("base_xp", integer(1, 1000000), whole(20)),
        field("level_boost", number(0, 1), num(0.1)),
        field("follow_distance", number(0.5, 10), num(2)), field("follow", boolean(), yes()),
        field("shiny_percent", number(0, 10), num(1)), field("ui", boolean(), yes()));
    d.tables.push_back(table(
        "pets", 64,
        items<FieldDef>(
            field("id", text(32), empty_text()), field("name", text(32), empty_text()),
            field("model", text(64), Value::string("cat")), field("icon", text(64), empty_text()),
            enum_field("rarity", one_of({"common", "uncommon", "rare", "epic", "legendary"}),
                       "common"),
            field("boost", list_of(text(48), 8), empty_list()), field("combat", boolean(), no()),
            field("damage", number(0, 1000), num(10)))));
    d.tables.push_back(table(
        "eggs", 32,
        items<FieldDef>(field("id", text(32), empty_text()), field("name", text(32), empty_text()),
                        field("price", integer(0, 1000000000), whole(100)),
                        field("loot", text(32), empty_text()),
                        field("icon", text(64), Value::string("egg")))));
    return d;
}

}  // namespace morva::blocks
