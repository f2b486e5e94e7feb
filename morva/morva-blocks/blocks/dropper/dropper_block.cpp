#include "morva/morva-blocks/blocks/dropper/dropper_block.h"

#include "morva/morva-blocks/blocks/dropper/dropper_records.h"
#include "morva/morva-blocks/blocks/dropper/dropper_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<DropperSettings>& DropperSettings::table() {
    using S = DropperSettings;
    static const auto table = field_table<S>(field("ore_seconds", &S::ore_seconds, number(5, 600)),
                                             field("max_ore", &S::max_ore, integer(1, 2000)));
    return table;
}

BlockDescriptor declare_dropper_block() {
    BlockDescriptor d;
    d.name = "dropper";
    d.version = {1, 0};
    d.needs = {"currency"};
    d.settings = dropper_settings_table().fields();
    d.components.push_back(component("Dropper", DropperRecord::table(), true));
    d.components.push_back(component("Conveyor", ConveyorRecord::table(), true));
    d.components.push_back(component("Collector", CollectorRecord::table(), true));
    d.components.push_back(component("Ore", OreRecord::table(), false));
    d.events.push_back(event("Collected", OreCollected::table()));
    d.functions.push_back(
        function("claim", items<ParamDecl>(param("dropper", entity()), param("player", entity())),
                 std::nullopt, {}));
    d.functions.push_back(function(
        "enable", items<ParamDecl>(param("dropper", entity()), optional_param("on", boolean())),
        std::nullopt, {}));
    d.functions.push_back(
        function("setValue",
                 items<ParamDecl>(param("dropper", entity()), param("value", integer(0, 1000000))),
                 std::nullopt, {}));
    d.systems.push_back(system("dropper", 0));
    d.checks_own_arguments = true;
    return d;
}

}  // namespace morva::blocks
