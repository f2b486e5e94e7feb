#include "morva/morva-blocks/blocks/physics_play/physics_play_block.h"

#include "morva/morva-blocks/blocks/physics_play/physics_play_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<PhysicsPlaySettings>& physics_play_settings_table() {
    using S = PhysicsPlaySettings;
    static const auto table = field_table<S>(
        field("grab", &S::grab, boolean(), true),
        field("grab_range", &S::grab_range, number(1, 10), 4.0f),
        field("carry_mass", &S::carry_mass, number(1, 1000), 50.0f),
        field("throw_speed", &S::throw_speed, number(1, 40), 14.0f),
        field("grab_players", &S::grab_players, boolean(), false),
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
        field("max_debris", &S::max_debris, integer(0, 300), std::uint32_t{200}),
        field("debris_seconds", &S::debris_seconds, number(1, 120), 15.0),
        field("weapon_force", &S::weapon_force, number(0, 60), 12.0f));
    return table;
}

BlockDescriptor declare_physics_play_block() {
    BlockDescriptor d;
    d.name = "physics_play";
    d.version = {1, 0};
    d.settings = physics_play_settings_table().fields();

    const double clock_max = 4294967296.0;
    d.components.push_back(component("Grabbable",
                                     items<FieldDef>(field("mass", number(0.1, 1000), num(10))),
                                     true, std::nullopt));
    d.components.push_back(component(
        "Carrying", items<FieldDef>(field("target", entity(), no_entity())), true, std::nullopt));
    d.components.push_back(component("Carried",
                                     items<FieldDef>(field("by", entity(), no_entity()),
                                                     field("presses", integer(0, 5), whole(0))),
                                     true, std::nullopt));
    d.components.push_back(component("Breakable",
                                     items<FieldDef>(field("health", number(0, 1000000), num(50)),
                                                     field("debris", integer(0, 12), whole(6)),
                                                     field("loot", text(32), empty_text()),
                                                     field("max", number(0, 1000000), num(0))),
                                     true, std::nullopt));
    d.components.push_back(component(
        "Explosive",
        items<FieldDef>(
            field("radius", number(0.5, 30), num(5)), field("damage", number(0, 10000), num(60)),
            field("force", number(0, 100), num(18)), field("fuse", number(0, 60), num(0)),
            field("ends_at", number(0, clock_max), num(0)), field("by", entity(), no_entity())),
        true, std::nullopt));
    d.components.push_back(component("Ragdoll",
                                     items<FieldDef>(field("until", number(0, clock_max), num(0))),
                                     true, std::nullopt));
    d.components.push_back(component("Debris",
                                     items<FieldDef>(field("until", number(0, clock_max), num(0))),
                                     false, std::nullopt));

    auto player = [] { return param("player", entity()); };
    auto thing = [] { return param("entity", entity()); };
    d.events.push_back(event("Grabbed", items<ParamDecl>(player(), thing())));
    d.events.push_back(event("Dropped", items<ParamDecl>(player(), thing())));
    d.events.push_back(
        event("Thrown", items<ParamDecl>(player(), thing(), param("velocity", vector3()))));
    d.events.push_back(event("Escaped", items<ParamDecl>(player(), param("by", entity()))));
    d.events.push_back(
        event("Broken", items<ParamDecl>(param("part", entity()), param("by", entity()),
                                         param("position", vector3()))));
    d.events.push_back(event(
        "Exploded", items<ParamDecl>(param("position", vector3()), param("source", entity()))));
    d.events.push_back(event("Knocked", items<ParamDecl>(player(), param("by", entity()),
                                                         param("speed", number(0, 1000000)))));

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
    return d;
}

}  // namespace morva::blocks
