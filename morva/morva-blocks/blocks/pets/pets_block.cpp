#include "morva/morva-blocks/blocks/pets/pets_block.h"

#include "morva/morva-blocks/blocks/pets/pet_records.h"
#include "morva/morva-blocks/blocks/pets/pet_row_checks.h"
#include "morva/morva-blocks/blocks/pets/pets_rows.h"
#include "morva/morva-blocks/blocks/pets/pets_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<PetsSettings>& PetsSettings::table() {
    using S = PetsSettings;
    static const auto table = field_table<S>(
        field("equip_slots", &S::equip_slots, integer(1, 8)),
        field("storage", &S::storage, integer(1, 200)),
        field("max_level", &S::max_level, integer(1, 100)),
        field("xp_per_second", &S::xp_per_second, integer(0, 100)),
        field("base_xp", &S::base_xp, integer(1, 1000000)),
        field("level_boost", &S::level_boost, number(0, 1)),
        field("follow_distance", &S::follow_distance, number(0.5, 10)),
        field("follow", &S::follow, boolean()),
        field("shiny_percent", &S::shiny_percent, number(0, 10)), field("ui", &S::ui, boolean()));
    return table;
}

BlockDescriptor declare_pets_block() {
    BlockDescriptor d;
    d.name = "pets";
    d.version = {1, 0};
    d.needs = {"save", "currency", "loot"};
    d.settings = pets_settings_table().fields();

    const std::int64_t id_max = most_pet_id;
    d.components.push_back(component("PetCollection", PetCollectionRecord::table(), true));
    d.components.push_back(component("Pet", PetRecord::table(), true));
    d.components.push_back(component("EggStand", EggStandRecord::table(), true));

    auto player = [] { return param("player", entity()); };
    auto pet_id = [&] { return param("pet_id", integer(0, id_max)); };
    auto egg = [] { return param("egg", text(32)); };
    auto kind = [] { return param("kind", text(32)); };
    d.events.push_back(event("Offered", EggOffered::table()));
    d.events.push_back(event("Hatched", PetGot::table()));
    d.events.push_back(event("Given", PetGot::table()));
    d.events.push_back(event("Refused", EggRefused::table()));
    d.events.push_back(event("Equipped", PetChanged::table()));
    d.events.push_back(event("Unequipped", PetChanged::table()));
    d.events.push_back(event("LeveledUp", PetLeveledUp::table()));
    d.events.push_back(event("Removed", PetChanged::table()));
    d.events.push_back(event("Opened", PetsPlayer::table()));
    d.events.push_back(event("Loaded", PetsPlayer::table()));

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
    d.tables.push_back(table("pets", 64, PetKind::table().fields(), check_pet_row));
    d.tables.back().row_rewrite = rewrite_pet_row;
    d.tables.push_back(table("eggs", 32, Egg::table().fields(), check_egg_row));
    d.tables.back().row_rewrite = rewrite_egg_row;
    // After the npcs', abilities' and tutorial's checks, before the emotes'.
    d.settings_steps.later_check = {check_pets_settings, false, 50};
    d.checks_own_arguments = true;
    return d;
}

}  // namespace morva::blocks
