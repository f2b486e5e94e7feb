#include "morva/morva-blocks/blocks/health/health_block.h"

#include "morva/morva-blocks/blocks/health/health_records.h"
#include "morva/morva-blocks/blocks/health/health_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<HealthSettings>& HealthSettings::table() {
    using S = HealthSettings;
    static const auto table =
        field_table<S>(field("max", &S::max, number(1, 10000)),
                       field("respawn_seconds", &S::respawn_seconds, number(0, 30)),
                       field("fall_y", &S::fall_y, number(-1000, 1000)),
                       field("auto_respawn", &S::auto_respawn, boolean()),
                       field("fall_death", &S::fall_death, boolean()));
    return table;
}

BlockDescriptor declare_health_block() {
    BlockDescriptor d;
    d.name = "health";
    d.version = {1, 4};
    d.settings = health_settings_table().fields();
    d.components.push_back(component("Health", HealthRecord::table(), true));
    d.components.push_back(component("Status", StatusRecord::table(), true));
    auto amount = [] { return number(0, 10000); };
    d.events.push_back(event("Damaged", HealthHit::table()));
    d.events.back().known = KnownEvent::health_damaged;
    d.events.push_back(event("Died", HealthDeath::table()));
    d.events.back().known = KnownEvent::health_died;
    d.events.push_back(event("Respawned", HealthTarget::table()));
    d.events.back().known = KnownEvent::health_respawned;
    d.events.push_back(event("Healed", HealthHealed::table()));
    d.events.push_back(event("Absorbed", HealthHit::table()));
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
