#include "morva/morva-blocks/blocks/abilities/abilities_block.h"

#include "morva/morva-blocks/blocks/abilities/abilities_settings.h"
#include "morva/morva-blocks/blocks/abilities/ability_actions.h"
#include "morva/morva-blocks/blocks/abilities/ability_rows.h"
#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/declared_move.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_abilities_block() {
    BlockDescriptor d;
    d.name = "abilities";
    d.version = {1, 4};
    d.needs = {"health"};
    d.settings = abilities_settings_table().fields();
    d.tables.push_back(table(
        "abilities", 8,
        items<FieldDef>(
            field("id", text(16), empty_text()), field("label", text(24), empty_text()),
            field("icon", text(32), empty_text()), field("key", text(1), empty_text()),
            enum_field(
                "kind",
                one_of({"dash", "heal", "projectile", "area", "shield", "buff", "custom", "blink"}),
                "custom"),
            field("cooldown", number(0, 600), num(1)), field("cost", number(0, 10000), num(0)),
            field("power", number(0, 1000), num(0)), field("effect", text(32), empty_text()),
            field("duration", number(0, 600), num(5)), field("charges", integer(1, 9), whole(1)),
            field("weapon", text(32), empty_text()),
            field("color", color(), Value::color({0, 0, 0})),
            field("move", declared_move_type(), declared_move_default())),
        check_ability_rows));
    d.tables.push_back(table(
        "status", 32,
        items<FieldDef>(
            field("id", text(32), empty_text()), field("label", text(24), empty_text()),
            field("icon", text(32), empty_text()),
            enum_field("kind", one_of({"buff", "debuff"}), "debuff"),
            enum_field("stack", one_of({"refresh", "add", "ignore", "strongest"}), "refresh"),
            field("max_stacks", integer(1, 99), whole(5)), field("speed", number(0.25, 4), num(1)),
            field("damage_taken", number(0, 10), num(1)),
            field("damage_dealt", number(0, 10), num(1)),
            field("damage_over_time", number(0, 1000), num(0)),
            field("heal_over_time", number(0, 1000), num(0)), field("stun", boolean(), no()),
            field("shield", number(0, 10000), num(0)), field("invisible", boolean(), no()),
            enum_field("aura", one_of({"auto", "none", "bubble", "bind", "motes"}), "auto"),
            field("color", color(), Value::color({0, 0, 0}))),
        check_status_rows));
    d.components.push_back(component(
        "Abilities",
        items<FieldDef>(field("ids", list_of(text(16), 4), empty_list()),
                        field("ready_at", list_of(number(0, 4294967296.0), 4), empty_list()),
                        field("charges", list_of(integer(0, 9), 4), empty_list()),
                        field("mana", number(0, 10000), num(0))),
        true, std::nullopt));
    d.components.push_back(component("StatusPad",
                                     items<FieldDef>(field("status", text(32), empty_text()),
                                                     field("seconds", number(0, 600), num(5))),
                                     true, std::nullopt));
    d.events.push_back(
        event("Cast", items<ParamDecl>(param("player", entity()), param("id", text(16)),
                                       param("origin", vector3()), param("dir", vector3()))));
    d.events.push_back(
        event("Refused", items<ParamDecl>(param("player", entity()), param("id", text(16)),
                                          param("reason", text(16)))));
    d.events.push_back(
        event("Applied", items<ParamDecl>(param("entity", entity()), param("status", text(32)),
                                          param("stacks", integer(0, 99)))));
    d.events.push_back(
        event("Expired", items<ParamDecl>(param("entity", entity()), param("status", text(32)))));
    d.events.push_back(
        event("Ticked", items<ParamDecl>(param("entity", entity()), param("status", text(32)))));
    // An id that names no ability is answered by the calls themselves (false, or ignored).
    auto player_id = [] {
        return items<ParamDecl>(param("player", entity()), given_param("id", text(16)));
    };
    auto entity_status = [] {
        return items<ParamDecl>(param("entity", entity()), param("status", text(32)));
    };
    d.functions.push_back(function("grant", player_id(), boolean(), {}));
    d.functions.push_back(function("revoke", player_id(), boolean(), {}));
    d.functions.push_back(function(
        "setLoadout",
        items<ParamDecl>(param("player", entity()), given_param("ids", list_of(text(16), 8))),
        std::nullopt, {}));
    d.functions.push_back(function("cast", player_id(), boolean(), {}));
    d.functions.push_back(function("resetCooldown", player_id(), std::nullopt, {}));
    d.functions.push_back(function(
        "addMana",
        items<ParamDecl>(param("player", entity()), param("amount", number(-10000, 10000))),
        number(0, 10000), {}));
    d.functions.push_back(
        function("apply",
                 items<ParamDecl>(param("entity", entity()), param("status", text(32)),
                                  param("seconds", number(0, 3600)), param("source", entity())),
                 boolean(), {}));
    d.functions.push_back(function("remove", entity_status(), boolean(), {}));
    d.functions.push_back(function("has", entity_status(), integer(0, 99), {}));
    d.functions.push_back(
        function("clear", items<ParamDecl>(param("entity", entity())), std::nullopt, {}));
    d.systems.push_back(system("act", 0));
    d.systems.push_back(system("tick", 1));
    d.settings_steps.later_check = {check_abilities_settings, false, 30};
    d.checks_own_arguments = true;
    return d;
}

}  // namespace morva::blocks
