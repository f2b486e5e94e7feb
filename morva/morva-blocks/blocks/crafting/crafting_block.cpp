#include "morva/morva-blocks/blocks/crafting/crafting_block.h"

#include "morva/morva-blocks/blocks/crafting/crafting_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<CraftingSettings>& crafting_settings_table() {
    using S = CraftingSettings;
    static const auto table =
        field_table<S>(field("station_range", &S::station_range, number(0, 20), 4.0),
                       field("ui", &S::ui, boolean(), true));
    return table;
}

BlockDescriptor declare_crafting_block() {
    BlockDescriptor d;
    d.name = "crafting";
    d.version = {1, 0};
    d.needs = {"inventory"};
    d.settings = crafting_settings_table().fields();
    d.tables.push_back(table("recipes", 200,
                             items<FieldDef>(field("id", text(32), empty_text()),
                                             field("inputs", list_of(text(40), 8), empty_list()),
                                             field("output", text(40), empty_text()),
                                             field("seconds", number(0, 600), num(0)),
                                             field("station", text(32), empty_text()),
                                             field("unlock", text(32), empty_text())),
                             check_recipe_rows));
    d.components.push_back(component("CraftingStation",
                                     items<FieldDef>(field("kind", text(32), empty_text()),
                                                     field("title", text(32), empty_text())),
                                     true, std::nullopt));
    d.components.push_back(component(
        "Crafting",
        items<FieldDef>(
            field("recipe", text(32), empty_text()), field("qty", integer(0, 999), whole(1)),
            field("done_at", number(0, 4294967296.0), num(0)), field("waiting", boolean(), no())),
        true, std::nullopt));
    auto player_recipe_qty = [] {
        return items<ParamDecl>(param("player", entity()), param("recipe", text(32)),
                                param("qty", integer(0, 999)));
    };
    d.events.push_back(
        event("Opened", items<ParamDecl>(param("player", entity()), param("station", entity()))));
    d.events.push_back(event("Started", player_recipe_qty()));
    d.events.push_back(event("Crafted", player_recipe_qty()));
    d.events.push_back(
        event("Refused", items<ParamDecl>(param("player", entity()), param("recipe", text(32)),
                                          param("reason", text(16)))));
    auto player_recipe = [] {
        return items<ParamDecl>(param("player", entity()), param("recipe", text(32)));
    };
    d.functions.push_back(function(
        "open", items<ParamDecl>(param("player", entity()), optional_param("station", entity())),
        boolean(), {}));
    d.functions.push_back(
        function("craft",
                 items<ParamDecl>(param("player", entity()), param("recipe", text(32)),
                                  optional_param("qty", integer(0, 999))),
                 integer(0, 999), {}));
    d.functions.push_back(function("canCraft", player_recipe(), integer(0, 999), {}));
    d.functions.push_back(function("lock", player_recipe(), text(32), {}));
    d.functions.push_back(function("recipes", items<ParamDecl>(optional_param("station", entity())),
                                   list_of(text(32), 200), {}));
    d.functions.push_back(
        function("needs", items<ParamDecl>(param("recipe", text(32))), list_of(text(40), 8), {}));
    d.functions.push_back(function("ui", {}, boolean(), {}));
    d.systems.push_back(system("crafting", 0));
    return d;
}

}  // namespace morva::blocks
