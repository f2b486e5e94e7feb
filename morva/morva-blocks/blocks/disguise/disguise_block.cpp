#include "morva/morva-blocks/blocks/disguise/disguise_block.h"

#include "morva/morva-blocks/blocks/disguise/disguise_records.h"
#include "morva/morva-blocks/blocks/disguise/disguise_settings.h"
#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<DisguiseSettings>& disguise_settings_table() {
    using S = DisguiseSettings;
    static const auto table =
        field_table<S>(field("range", &S::range, number(1, 10)), field("team", &S::team, text(32)),
                       field("auto", &S::auto_disguise, boolean()));
    return table;
}

BlockDescriptor declare_disguise_block() {
    BlockDescriptor d;
    d.name = "disguise";
    d.version = {1, 1};
    d.needs = {"teams"};
    d.settings = disguise_settings_table().fields();
    d.components.push_back(component("Disguisable", DisguiseShape::table(), true));
    d.components.push_back(component("Disguise", DisguiseShape::table(), true));
    d.events.push_back(event("Disguised", PlayerDisguised::table()));
    d.events.back().known = KnownEvent::player_disguised;
    d.events.push_back(event("Cleared", DisguiseCleared::table()));
    d.functions.push_back(
        function("clear", items<ParamDecl>(param("player", entity())), std::nullopt, {}));
    d.systems.push_back(system("disguise", 0));
    return d;
}

}  // namespace morva::blocks
