/*
 * Assembles the declaration of the abilities block as plain data: settings, row tables,
 * components, events, script functions and systems. The field lists come from the same tables that
 * the settings and record structs are bound to, so a field is changed there and not here. The row
 * checks and the settings check are handed over as functions for later use; none of them runs
 * while the descriptor is built.
 */
#include "morva/morva-blocks/blocks/abilities/abilities_block.h"

#include "morva/morva-blocks/blocks/abilities/abilities_settings.h"
#include "morva/morva-blocks/blocks/abilities/ability_actions.h"
#include "morva/morva-blocks/blocks/abilities/ability_records.h"
#include "morva/morva-blocks/blocks/abilities/ability_rows.h"
#include "morva/morva-blocks/blocks/abilities/status_defs.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_abilities_block() {
    BlockDescriptor d;
    d.name = "abilities";
    d.version = {1, 4};
    d.needs = {"health"};
    d.settings = abilities_settings_table().fields();
    d.tables.push_back(table("abilities", 8, AbilityFields::table().fields(), check_ability_rows));
    d.tables.push_back(table("status", 32, StatusFields::table().fields(), check_status_rows));
    d.components.push_back(component("Abilities", AbilitiesRecord::table(), true));
    d.components.push_back(component("StatusPad", StatusPadRecord::table(), true));
    d.events.push_back(event("Cast", AbilityCast::table()));
    // Tags the event just pushed, so each such line must directly follow its own push; moving one
    // would tag a different event.
    d.events.back().known = KnownEvent::ability_cast;
    d.events.push_back(event("Refused", AbilityRefused::table()));
    d.events.back().known = KnownEvent::ability_refused;
    d.events.push_back(event("Applied", StatusApplied::table()));
    d.events.back().known = KnownEvent::ability_applied;
    // Expired and Ticked carry the same payload, an entity and a status, so they share one table;
    // a field added to it appears in both.
    d.events.push_back(event("Expired", StatusOf::table()));
    d.events.back().known = KnownEvent::ability_expired;
    d.events.push_back(event("Ticked", StatusOf::table()));
    // A lambda rather than a variable, so that each function gets its own freshly built parameter
    // list.
    auto player_id = [] {
        return items<ParamDecl>(param("player", entity()), param("id", text(16)));
    };
    auto entity_status = [] {
        return items<ParamDecl>(param("entity", entity()), param("status", text(32)));
    };
    d.functions.push_back(function("grant", player_id(), boolean(), {}));
    d.functions.push_back(function("revoke", player_id(), boolean(), {}));
    d.functions.push_back(
        function("setLoadout",
                 items<ParamDecl>(param("player", entity()), param("ids", list_of(text(16), 8))),
                 std::nullopt, {}));
    d.functions.push_back(function("cast", player_id(), boolean(), {}));
    d.functions.push_back(function("resetCooldown", player_id(), std::nullopt, {}));
    // The amount is signed, so a script can take mana as well as add it, while the result keeps to
    // the 0 to 10000 range of the mana record.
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
    // Returns an integer and not a boolean, in the same 0 to 99 range as the stack count of the
    // Applied event.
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
