#include "morva/morva-blocks/blocks/physics_play/physics_play_block.h"

#include "morva/morva-blocks/blocks/physics_play/physics_play_records.h"
#include "morva/morva-blocks/blocks/physics_play/physics_play_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<PhysicsPlaySettings>& PhysicsPlaySettings::table() {
    using S = PhysicsPlaySettings;
    static const auto table = field_table<S>(
        field("grab", &S::grab, boolean()), field("grab_range", &S::grab_range, number(1, 10)),
        field("carry_mass", &S::carry_mass, number(1, 1000)),
        field("throw_speed", &S::throw_speed, number(1, 40)),
        field("grab_players", &S::grab_players, boolean()),
        // A variant this build does not know falls on death.
        FieldRow<S>{enum_field("ragdoll", one_of({"off", "on_death", "on_knockdown"}), "on_death"),
                    [](S& s, const Value& v) {
                        const schema::EnumIndex* e = v.as_enum();
                        if (!e) return false;
                        s.ragdoll = e->index == 0   ? RagdollMode::off
                                    : e->index == 2 ? RagdollMode::on_knockdown
                                                    : RagdollMode::on_death;
                        return true;
                    },
                    [](S& s) { s.ragdoll = RagdollMode::on_death; }},
        field("max_debris", &S::max_debris, integer(0, 300)),
        field("debris_seconds", &S::debris_seconds, number(1, 120)),
        field("weapon_force", &S::weapon_force, number(0, 60)));
    return table;
}

BlockDescriptor declare_physics_play_block() {
    BlockDescriptor d;
    d.name = "physics_play";
    d.version = {1, 0};
    d.settings = physics_play_settings_table().fields();

    d.components.push_back(component("Grabbable", GrabbableRecord::table(), true));
    d.components.push_back(component("Carrying", CarryingRecord::table(), true));
    d.components.push_back(component("Carried", CarriedRecord::table(), true));
    d.components.push_back(component("Breakable", BreakableRecord::table(), true));
    d.components.push_back(component("Explosive", ExplosiveRecord::table(), true));
    d.components.push_back(component("Ragdoll", UntilRecord::table(), true));
    d.components.push_back(component("Debris", UntilRecord::table(), false));

    auto player = [] { return param("player", entity()); };
    auto thing = [] { return param("entity", entity()); };
    d.events.push_back(event("Grabbed", PlayHold::table()));
    d.events.back().known = KnownEvent::object_grabbed;
    d.events.push_back(event("Dropped", PlayHold::table()));
    d.events.push_back(event("Thrown", PlayThrow::table()));
    d.events.back().known = KnownEvent::object_thrown;
    d.events.push_back(event("Escaped", PlayEscape::table()));
    d.events.push_back(event("Broken", PlayBroken::table()));
    d.events.back().known = KnownEvent::object_broken;
    d.events.push_back(event("Exploded", PlayExploded::table()));
    d.events.back().known = KnownEvent::object_exploded;
    d.events.push_back(event("Knocked", PlayKnocked::table()));

    d.functions.push_back(function(
        "explode",
        items<ParamDecl>(param("position", vector3()), one_or_none("radius", number(0.1, 50)),
                         one_or_none("damage", number(0, 10000)),
                         one_or_none("force", number(0, 100)), one_or_none("source", entity()),
                         one_or_none("parts", boolean())),
        std::nullopt, {}));
    d.functions.push_back(function("push", items<ParamDecl>(thing(), param("velocity", vector3())),
                                   std::nullopt, {}));
    d.functions.push_back(function("grab", items<ParamDecl>(player(), thing()), boolean(), {}));
    d.functions.push_back(function("drop", items<ParamDecl>(player()), std::nullopt, {}));
    d.functions.push_back(function("throw", items<ParamDecl>(player()), std::nullopt, {}));
    // No result for an entity that is neither breakable nor explosive.
    d.functions.push_back(
        function("damagePart",
                 items<ParamDecl>(param("part", entity()), param("amount", number(0, 1000000)),
                                  one_or_none("source", entity())),
                 number(0, 1000000), {}));
    d.functions.push_back(function(
        "ragdoll", items<ParamDecl>(player(), param("seconds", number(0, 600))), std::nullopt, {}));
    d.systems.push_back(system("hold", 0));
    d.systems.push_back(system("blast", 1));
    d.checks_own_arguments = true;
    return d;
}

}  // namespace morva::blocks
