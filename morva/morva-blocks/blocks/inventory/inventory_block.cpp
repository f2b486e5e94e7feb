#include "morva/morva-blocks/blocks/inventory/inventory_block.h"

#include "morva/morva-blocks/blocks/inventory/inventory_state.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<InventorySettings>& inventory_settings_table() {
    using S = InventorySettings;
    static const auto table =
        field_table<S>(field("slots", &S::slots, integer(1, 40), std::int64_t{5}),
                       field("use_range", &S::use_range, number(0, 100), 5.0),
                       field("cooldown", &S::cooldown, number(0, 5), 0.25),
                       field("equip_rate", &S::equip_rate, number(0, 1000), 2.0),
                       field("player_equip", &S::player_equip, boolean(), true),
                       field("player_drop", &S::player_drop, boolean(), false));
    return table;
}

BlockDescriptor declare_inventory_block() {
    BlockDescriptor d;
    d.name = "inventory";
    d.version = {1, 5};
    d.settings = inventory_settings_table().fields();
    const std::int64_t u32_max = 4294967295;
    d.components.push_back(
        component("Inventory",
                  items<FieldDef>(field("items", list_of(text(32), 40), empty_list()),
                                  field("counts", list_of(integer(0, 999), 40), empty_list()),
                                  field("equipped", integer(0, 40), whole(0)),
                                  field("ready", integer(0, u32_max), whole(0)),
                                  field("used", integer(-1, u32_max), whole(-1))),
                  true, std::nullopt));
    d.components.push_back(component("EquipClock",
                                     items<FieldDef>(field("next", integer(0, u32_max), whole(0))),
                                     false, std::nullopt));
    d.events.push_back(event("Changed", items<ParamDecl>(param("player", entity()))));
    d.events.push_back(
        event("Dropped", items<ParamDecl>(param("player", entity()), param("item", text(32)),
                                          param("count", integer(0, 999)))));
    d.events.push_back(
        event("Used", items<ParamDecl>(param("player", entity()), param("item", text(32)),
                                       param("target", entity()), param("position", vector3()))));
    auto player_item_count = [] {
        return items<ParamDecl>(param("player", entity()), param("item", text(32)),
                                param("count", integer(0, 1000000)));
    };
    auto player_slot = [] {
        return items<ParamDecl>(param("player", entity()), param("slot", integer(0, 40)));
    };
    d.functions.push_back(function("give", player_item_count(), integer(0, 1000000), {}));
    // A text that names no item is no refusal of `take` and `count`: nothing of it is held.
    d.functions.push_back(
        function("take",
                 items<ParamDecl>(param("player", entity()), given_param("item", text(32)),
                                  param("count", integer(0, 1000000))),
                 boolean(), {}));
    d.functions.push_back(function(
        "count", items<ParamDecl>(param("player", entity()), given_param("item", text(32))),
        integer(0, 999), {}));
    d.functions.push_back(function("equip", player_slot(), boolean(), {}));
    d.functions.push_back(function("request", player_slot(), boolean(), {}));
    d.functions.push_back(
        function("equipped", items<ParamDecl>(param("player", entity())), text(32), {}));
    d.functions.push_back(
        function("clear", items<ParamDecl>(param("player", entity())), std::nullopt, {}));
    d.systems.push_back(system("assign_joined", 0));
    d.systems.push_back(system("equip_requests", 0));
    d.systems.push_back(system("use_items", 0));
    return d;
}

}  // namespace morva::blocks
