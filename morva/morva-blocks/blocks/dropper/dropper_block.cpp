#include "morva/morva-blocks/blocks/dropper/dropper_block.h"

#include "morva/morva-blocks/blocks/dropper/dropper_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<DropperSettings>& dropper_settings_table() {
    using S = DropperSettings;
    static const auto table =
        field_table<S>(field("ore_seconds", &S::ore_seconds, number(5, 600), 60.0),
                       field("max_ore", &S::max_ore, integer(1, 2000), std::int64_t{400}));
    return table;
}

BlockDescriptor declare_dropper_block() {
    BlockDescriptor d;
    d.name = "dropper";
    d.version = {1, 0};
    d.needs = {"currency"};
    d.settings = dropper_settings_table().fields();
    d.components.push_back(component(
        "Dropper",
        items<FieldDef>(field("value", integer(0, 1000000), whole(1)),
                        field("every", number(0.2, 60), num(2)), field("enabled", boolean(), yes()),
                        field("owner", entity(), no_entity())),
        true, std::nullopt));
    d.components.push_back(component(
        "Conveyor", items<FieldDef>(field("speed", number(0, 20), num(2))), true, std::nullopt));
    d.components.push_back(component("Collector",
                                     items<FieldDef>(field("multiplier", number(0, 100), num(1))),
                                     true, std::nullopt));
    d.components.push_back(
        component("Ore",
                  items<FieldDef>(field("value", integer(0, 1000000), whole(1)),
                                  field("owner", entity(), no_entity()),
                                  field("born", integer(0, 4294967295), whole(0))),
                  false, std::nullopt));
    d.events.push_back(event("Collected", items<ParamDecl>(param("owner", entity()),
                                                           param("amount", integer(0, 1000000)))));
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
    return d;
}

}  // namespace morva::blocks
