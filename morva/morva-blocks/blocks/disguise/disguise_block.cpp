#include "morva/morva-blocks/blocks/disguise/disguise_block.h"

#include "morva/morva-blocks/blocks/disguise/disguise_settings.h"
#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<DisguiseSettings>& disguise_settings_table() {
    using S = DisguiseSettings;
    static const auto table =
        field_table<S>(field("range", &S::range, number(1, 10), 3.0f),
                       field("team", &S::team, text(32), std::string("hiders")),
                       field("auto", &S::auto_disguise, boolean(), true));
    return table;
}

BlockDescriptor declare_disguise_block() {
    BlockDescriptor d;
    d.name = "disguise";
    d.version = {1, 1};
    d.needs = {"teams"};
    d.settings = disguise_settings_table().fields();
    d.components.push_back(component(
        "Disguisable", items<FieldDef>(field("mesh", part_shape_type(), Value::enumeration(0))),
        true, std::nullopt));
    d.components.push_back(component(
        "Disguise", items<FieldDef>(field("mesh", part_shape_type(), Value::enumeration(0))), true,
        std::nullopt));
    d.events.push_back(event("Disguised", items<ParamDecl>(param("player", entity()),
                                                           param("mesh", part_shape_type()))));
    d.events.push_back(event("Cleared", items<ParamDecl>(param("player", entity()))));
    d.functions.push_back(
        function("clear", items<ParamDecl>(param("player", entity())), std::nullopt, {}));
    d.systems.push_back(system("disguise", 0));
    return d;
}

}  // namespace morva::blocks
