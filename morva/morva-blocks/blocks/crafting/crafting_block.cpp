/*
 * Declares the crafting block as data: its settings, recipe table, components, events, script
 * functions and system, with no behaviour of its own. Settings, row, component and payload fields
 * come from the record tables, so a change there reaches the declaration without an edit here.
 * Function and system names must stay equal to those bind_crafting binds its handlers to.
 */
#include "morva/morva-blocks/blocks/crafting/crafting_block.h"

#include "morva/morva-blocks/blocks/crafting/crafting_records.h"
#include "morva/morva-blocks/blocks/crafting/crafting_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<CraftingSettings>& CraftingSettings::table() {
    using S = CraftingSettings;
    // The static is built on the first call and shared by later ones, so the returned reference
    // stays valid.
    static const auto table = field_table<S>(
        field("station_range", &S::station_range, number(0, 20)), field("ui", &S::ui, boolean()));
    return table;
}

BlockDescriptor declare_crafting_block() {
    BlockDescriptor d;
    d.name = "crafting";
    d.version = {1, 0};
    d.needs = {"inventory"};
    d.settings = crafting_settings_table().fields();
    d.tables.push_back(table("recipes", 200, RecipeRowRecord::table().fields(), check_recipe_rows));
    d.components.push_back(component("CraftingStation", CraftingStationRecord::table(), true));
    d.components.push_back(component("Crafting", CraftingRecord::table(), true));
    d.events.push_back(event("Opened", CraftingOpened::table()));
    d.events.push_back(event("Started", CraftCount::table()));
    d.events.push_back(event("Crafted", CraftCount::table()));
    d.events.push_back(event("Refused", CraftRefused::table()));
    auto player_recipe = [] {
        return items<ParamDecl>(param("player", entity()), param("recipe", text(32)));
    };
    d.functions.push_back(function(
        "open", items<ParamDecl>(param("player", entity()), optional_param("station", entity())),
        boolean(), {}));
    // The declared range admits a qty of 0, which craft raises to 1; an answer of 0 means the
    // craft was refused.
    d.functions.push_back(
        function("craft",
                 items<ParamDecl>(param("player", entity()), param("recipe", text(32)),
                                  optional_param("qty", integer(0, 999))),
                 integer(0, 999), {}));
    d.functions.push_back(function("canCraft", player_recipe(), integer(0, 999), {}));
    d.functions.push_back(function("lock", player_recipe(), text(32), {}));
    // The 200 ids allowed here equal the size given to the recipes table, so a list of all its
    // rows fits; change both together.
    d.functions.push_back(function("recipes", items<ParamDecl>(optional_param("station", entity())),
                                   list_of(text(32), 200), {}));
    d.functions.push_back(
        function("needs", items<ParamDecl>(param("recipe", text(32))), list_of(text(40), 8), {}));
    d.functions.push_back(function("ui", {}, boolean(), {}));
    d.systems.push_back(system("crafting", 0));
    return d;
}

}  // namespace morva::blocks
