/*
 * Works out how a player's abilities stand at a given time from their charge state, the ability
 * rows of the world's context and the caster's health and statuses. ability_state_from does the
 * work; ability_state_at feeds it the state stored in the world, ability_moves a local state
 * handed in by the caller, and ability_cooldowns filters the buttons that ability_state_at yields.
 * The world is read and not changed.
 */
#include "morva/morva-blocks/runtime/ability_reads.h"

#include <algorithm>

#include "morva/morva-blocks/runtime/contexts/abilities_context.h"
#include "morva/morva-blocks/blocks/abilities/status_defs.h"
#include "morva/morva-blocks/blocks/health/reads/health_context.h"
#include "morva/morva-blocks/blocks/health/status_entries.h"
#include "morva/morva-blocks/blocks/health/reads/health_reads.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

namespace {

// The `[[abilities]]` rows as values; empty when the game does not use the block.
std::span<const ValueList> ability_rows_of(const AbilitiesContext* c) {
    return c ? std::span<const ValueList>(c->ability_rows) : std::span<const ValueList>{};
}

// The first `[[abilities]]` row with that id; none when no row has it.
const AbilityRow* ability_row(const AbilitiesContext* c, std::string_view id) {
    if (!c) return nullptr;
    for (const AbilityRow& row : c->abilities) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

}  // namespace

CasterFacts caster_facts(const world::World& world, ScriptId player, double now) {
    CasterFacts facts;
    facts.can_cast = !world::in_owned_place(world, player);
    const std::optional<double> health = health_now(world, player);
    // A player without a health value counts as alive; one with health 0 does not.
    facts.alive = !health || *health > 0;
    const auto status_kind = world::kind_of(world, &HealthContext::status);
    if (const ValueList* status =
            status_kind ? world::component_values(world, player, *status_kind) : nullptr) {
        // Stands in when the world has no abilities context, so that statuses can still stun
        // there; being static, it is built once.
        static const StatusDefs built_ins;
        const AbilitiesContext* c = abilities_context(world);
        facts.stunned =
            statuses_stun(read_status_entries(*status), c ? c->status_defs : built_ins, now);
    }
    return facts;
}

// The state is taken by value because recharging edits its entries; the caller's copy stays as it
// was.
AbilityStateView ability_state_from(const world::World& world, ScriptId player, AbilityState state,
                                    double time) {
    const AbilitiesContext* c = abilities_context(world);
    const std::span<const ValueList> rows = ability_rows_of(c);
    for (AbilityEntry& entry : state.entries) {
        // Recharging has to come before the buttons are built, or they would show charges from an
        // earlier time. An entry whose id has no row is left as it is.
        if (const AbilityRow* row = ability_row(c, entry.id)) recharge(entry, *row, time);
    }
    AbilityStateView view;
    const CasterFacts caster = caster_facts(world, player, time);
    view.views = ability_buttons(state, rows, time, caster);
    view.mana = state.mana;
    if (c) {
        view.max_mana = c->settings.mana;
        // One row with a cost above 0 is enough: costs of 0, 0 and 5 give true. Without a context
        // both mana fields keep their defaults.
        view.uses_mana = std::any_of(c->abilities.begin(), c->abilities.end(),
                                     [](const AbilityRow& row) { return row.cost > 0; });
    }
    view.stunned = caster.stunned;
    return view;
}

std::optional<AbilityStateView> ability_state_at(const world::World& world, ScriptId player,
                                                 double time) {
    const auto kind = world::kind_of(world, &AbilitiesContext::abilities_kind);
    const ValueList* abilities = kind ? world::component_values(world, player, *kind) : nullptr;
    if (!abilities) return std::nullopt;
    return ability_state_from(world, player, read_ability_state(*abilities), time);
}

std::optional<std::vector<AbilityButton>> ability_moves(const std::optional<LocalAbilities>& local,
                                                        const world::World& world,
                                                        ScriptId player, double time) {
    // No local state gives none; there is no fallback to the state stored in the world.
    if (!local) return std::nullopt;
    return ability_state_from(world, player, local->state, time).views;
}

std::vector<std::string> ability_ids(const world::World& world) {
    std::vector<std::string> ids;
    if (const AbilitiesContext* c = abilities_context(world)) {
        for (const AbilityRow& row : c->abilities) ids.push_back(row.id);
    }
    return ids;
}

std::vector<AbilityCooldown> ability_cooldowns(const world::World& world, ScriptId player) {
    const double now = world::scene::world_time(world);
    std::vector<AbilityCooldown> cooldowns;
    if (const auto state = ability_state_at(world, player, now)) {
        for (const AbilityButton& view : state->views) {
            // Abilities with no wait left are omitted, so an empty list can mean that nothing is
            // waiting or that the player has no abilities component.
            if (view.next_charge_in > 0) cooldowns.push_back({view.id, view.next_charge_in});
        }
    }
    return cooldowns;
}

}  // namespace morva::blocks
