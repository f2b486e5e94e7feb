#include "morva/morva-blocks/blocks/health/health_block.h"

#include "morva/morva-blocks/blocks/health/health_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<HealthSettings>& health_settings_table() {
    using S = HealthSettings;
    static const auto table =
        field_table<S>(field("max", &S::max, number(1, 10000), 100.0),
                       field("respawn_seconds", &S::respawn_seconds, number(0, 30), 3.0),
                       field("fall_y", &S::fall_y, number(-1000, 1000), -50.0),
                       field("auto_respawn", &S::auto_respawn, boolean(), true),
                       field("fall_death", &S::fall_death, boolean(), true));
    return table;
}

BlockDescriptor declare_health_block() {
    BlockDescriptor d;
    d.name = "health";
    d.version = {1, 4};
    d.settings = health_settings_table().fields();
    const double time_max = 4294967296.0;
    d.components.push_back(
        component("Health",
                  items<FieldDef>(field("current", number(0, 10000), num(100)),
                                  field("max", number(0, 10000), num(100)),
                                  field("respawn_at", number(0, time_max), num(0))),
                  true, std::nullopt));
    d.components.push_back(component(
        "Status",
        items<FieldDef>(field("ids", list_of(text(32), 32), empty_list()),
                        field("stacks", list_of(integer(1, 99), 32), empty_list()),
                        field("ends_at", list_of(number(0, time_max), 32), empty_list()),
                        field("shield", list_of(number(0, 1000000), 32), empty_list()),
                        field("sources", list_of(entity(), 32), empty_list()),
                        field("next_tick", list_of(number(0, time_max), 32), empty_list())),
        true, std::nullopt));
    auto amount = [] { return number(0, 10000); };
    d.events.push_back(
        event("Damaged", items<ParamDecl>(param("target", entity()), param("amount", amount()),
                                          param("source", entity()))));
    d.events.push_back(
        event("Died", items<ParamDecl>(param("target", entity()), param("killer", entity()))));
    d.events.push_back(event("Respawned", items<ParamDecl>(param("target", entity()))));
    d.events.push_back(
        event("Healed", items<ParamDecl>(param("target", entity()), param("amount", amount()))));
    d.events.push_back(
        event("Absorbed", items<ParamDecl>(param("target", entity()), param("amount", amount()),
                                           param("source", entity()))));
    d.functions.push_back(
        function("damage",
                 items<ParamDecl>(param("target", entity()), param("amount", amount()),
                                  param("source", entity())),
                 amount(), {}));
    d.functions.push_back(
        function("heal", items<ParamDecl>(param("target", entity()), param("amount", amount())),
                 std::nullopt, {}));
    d.functions.push_back(
        function("kill", items<ParamDecl>(param("target", entity()), param("source", entity())),
                 std::nullopt, {}));
    d.functions.push_back(
        function("isAlive", items<ParamDecl>(param("target", entity())), boolean(), {}));
    d.functions.push_back(
        function("setMax", items<ParamDecl>(param("target", entity()), param("max", amount())),
                 std::nullopt, {}));
    d.functions.push_back(
        function("respawn", items<ParamDecl>(param("target", entity())), boolean(), {}));
    d.functions.push_back(
        function("hold", items<ParamDecl>(param("target", entity()), param("held", boolean())),
                 std::nullopt, {}));
    d.functions.push_back(
        function("isHeld", items<ParamDecl>(param("target", entity())), boolean(), {}));
    d.systems.push_back(system("assign_joined", 0));
    d.systems.push_back(system("check", 1));
    return d;
}

}  // namespace morva::blocks
