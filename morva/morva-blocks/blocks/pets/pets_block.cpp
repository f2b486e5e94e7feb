#include "morva/morva-blocks/blocks/pets/pets_block.h"

#include "morva/morva-blocks/blocks/pets/pet_row_checks.h"
#include "morva/morva-blocks/blocks/pets/pets_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<PetsSettings>& pets_settings_table() {
    using S = PetsSettings;
    static const auto table =
        field_table<S>(field("equip_slots", &S::equip_slots, integer(1, 8), 3),
                       field("storage", &S::storage, integer(1, 200), 50),
                       field("max_level", &S::max_level, integer(1, 100), 25),
                       field("xp_per_second", &S::xp_per_second, integer(0, 100), 1),
                       field("base_xp", &S::base_xp, integer(1, 1000000), 20),
                       field("level_boost", &S::level_boost, number(0, 1), 0.1),
                       field("follow_distance", &S::follow_distance, number(0.5, 10), 2),
                       field("follow", &S::follow, boolean(), true),
                       field("shiny_percent", &S::shiny_percent, number(0, 10), 1),
                       field("ui", &S::ui, boolean(), true));
    return table;
}

BlockDescriptor declare_pets_block() {
    BlockDescriptor d;
    d.name = "pets";
    d.version = {1, 0};
    d.needs = {"save", "currency", "loot"};
    d.settings = pets_settings_table().fields();

    const std::int64_t id_max = 2147483647;
    auto ids = [&](const char* name, std::uint64_t max_items) {
        return field(name, list_of(integer(-1, id_max), max_items), empty_list());
    };
    d.components.push_back(component(
        "PetCollection",
        items<FieldDef>(ids("ids", 200), field("kinds", list_of(text(32), 200), empty_list()),
                        ids("levels", 200), ids("xps", 200),
                        field("shinies", list_of(boolean(), 200), empty_list()), ids("equipped", 8),
                        field("next", integer(-1, id_max), whole(1)),
                        field("hatches", integer(-1, id_max), whole(0)),
                        field("last", integer(-1, id_max), whole(0)),
                        field("offer", text(32), empty_text()), ids("equip_ticks", 2),
                        field("boost_names", list_of(text(32), 16), empty_list()),
                        field("boost_values", list_of(number(0, 1e12), 16), empty_list())),
        true, std::nullopt));
    d.components.push_back(component(
        "Pet",
        items<FieldDef>(
            field("id", integer(0, id_max), whole(0)), field("kind", text(32), empty_text()),
            field("owner", entity(), no_entity()), field("model", text(64), Value::string("cat")),
            field("rarity", integer(0, 4), whole(0)), field("level", integer(0, 1000), whole(1)),
            field("shiny", boolean(), no()), field("slot", integer(0, 16), whole(0)),
            field("target", entity(), no_entity()),
            field("target_at", number(0, 4294967296.0), num(0)),
            field("attack_at", number(0, 4294967296.0), num(0))),
        true, std::nullopt));
    d.components.push_back(component(
        "EggStand", items<FieldDef>(field("egg", text(32), empty_text())), true, std::nullopt));

    auto player = [] { return param("player", entity()); };
    auto pet_id = [&] { return param("pet_id", integer(0, id_max)); };
    auto egg = [] { return param("egg", text(32)); };
    auto kind = [] { return param("kind", text(32)); };
    d.events.push_back(event("Offered", items<ParamDecl>(player(), egg())));
    d.events.push_back(event("Hatched", items<ParamDecl>(player(), pet_id(), kind())));
    d.events.push_back(event("Given", items<ParamDecl>(player(), pet_id(), kind())));
    d.events.push_back(
        event("Refused", items<ParamDecl>(player(), egg(), param("reason", text(16)))));
    d.events.push_back(event("Equipped", items<ParamDecl>(player(), pet_id())));
    d.events.push_back(event("Unequipped", items<ParamDecl>(player(), pet_id())));
    d.events.push_back(
        event("LeveledUp", items<ParamDecl>(player(), pet_id(), param("level", integer(1, 1000)))));
    d.events.push_back(event("Removed", items<ParamDecl>(player(), pet_id())));
    d.events.push_back(event("Opened", items<ParamDecl>(player())));
    d.events.push_back(event("Loaded", items<ParamDecl>(player())));

    auto pet_ids = [&] { return list_of(integer(0, id_max), 200); };
    auto rarity = [] { return one_of({"common", "uncommon", "rare", "epic", "legendary"}); };
    d.functions.push_back(function("offer", items<ParamDecl>(player(), egg()), boolean(), {}));
    // No result when nothing was given.
    d.functions.push_back(
        function("give", items<ParamDecl>(player(), kind()), integer(0, id_max), {}));
    for (const char* name : {"remove", "equip", "unequip"})
        d.functions.push_back(function(name, items<ParamDecl>(player(), pet_id()), boolean(), {}));
    d.functions.push_back(function("equipped", items<ParamDecl>(player()), pet_ids(), {}));
    d.functions.push_back(function("owned", items<ParamDecl>(player()), pet_ids(), {}));
    d.functions.push_back(function("kind", items<ParamDecl>(player(), pet_id()), text(32), {}));
    d.functions.push_back(
        function("level", items<ParamDecl>(player(), pet_id()), integer(1, 1000), {}));
    d.functions.push_back(function("shiny", items<ParamDecl>(player(), pet_id()), boolean(), {}));
    d.functions.push_back(
        function("nextXp", items<ParamDecl>(player(), pet_id()), integer(0, id_max), {}));
    d.functions.push_back(function("boost", items<ParamDecl>(player(), param("stat", text(32))),
                                   number(0, 1e12), {}));
    d.functions.push_back(
        function("addXp", items<ParamDecl>(player(), pet_id(), param("n", integer(0, 1000000000))),
                 integer(1, 1000), {}));
    d.functions.push_back(function("kinds", items<ParamDecl>(egg()), list_of(text(32), 64), {}));
    d.functions.push_back(
        function("chances", items<ParamDecl>(egg()), list_of(number(0, 100), 64), {}));
    d.functions.push_back(function("slots", {}, integer(1, 8), {}));
    d.functions.push_back(function("shinyChance", {}, number(0, 100), {}));
    d.functions.push_back(function("kindName", items<ParamDecl>(kind()), text(64), {}));
    d.functions.push_back(function("kindIcon", items<ParamDecl>(kind()), text(64), {}));
    d.functions.push_back(function("kindRarity", items<ParamDecl>(kind()), rarity(), {}));
    d.functions.push_back(function("eggName", items<ParamDecl>(egg()), text(64), {}));
    d.functions.push_back(function("eggIcon", items<ParamDecl>(egg()), text(64), {}));
    d.functions.push_back(function("hatchSeconds", {}, number(0, 60), {}));
    d.functions.push_back(function("open", items<ParamDecl>(player()), boolean(), {}));
    d.functions.push_back(function("ui", {}, boolean(), {}));
    d.systems.push_back(system("pets", 0));
    d.systems.push_back(system("pets_follow", 1));
    d.tables.push_back(
        table("pets", 64,
              items<FieldDef>(
                  field("id", text(32), empty_text()), field("name", text(32), empty_text()),
                  field("model", text(64), Value::string("cat")),
                  field("icon", text(64), empty_text()), enum_field("rarity", rarity(), "common"),
                  field("boost", list_of(text(48), 8), empty_list()),
                  field("combat", boolean(), no()), field("damage", number(0, 1000), num(10))),
              check_pet_row));
    d.tables.push_back(table(
        "eggs", 32,
        items<FieldDef>(field("id", text(32), empty_text()), field("name", text(32), empty_text()),
                        field("price", integer(0, 1000000000), whole(100)),
                        field("loot", text(32), empty_text()),
                        field("icon", text(64), Value::string("egg"))),
        check_egg_row));
    return d;
}

}  // namespace morva::blocks
