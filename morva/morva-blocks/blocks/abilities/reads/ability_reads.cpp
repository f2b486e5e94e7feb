#include "morva/morva-blocks/blocks/abilities/reads/ability_reads.h"

#include "morva/morva-blocks/blocks/abilities/ability_records.h"
#include "morva/morva-blocks/blocks/abilities/reads/abilities_context.h"
#include "morva/morva-blocks/blocks/abilities/status_defs.h"
#include "morva/morva-blocks/blocks/health/reads/health_context.h"
#include "morva/morva-blocks/blocks/health/reads/health_reads.h"
#include "morva/morva-blocks/blocks/health/status_entries.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

CasterFacts caster_facts(const world::World& world, ScriptId player, double now) {
    CasterFacts facts;
    facts.can_cast = !world::in_owned_place(world, player);
    const std::optional<double> health = health_now(world, player);
    facts.alive = !health || *health > 0;
    const auto status_kind = world::kind_of(world, &HealthContext::status);
    if (const ValueList* status =
            status_kind ? world::component_values(world, player, *status_kind) : nullptr) {
        static const StatusDefs built_ins;
        const AbilitiesContext* c = abilities_context(world);
        facts.stunned =
            statuses_stun(read_status_entries(*status), c ? c->status_defs : built_ins, now);
    }
    return facts;
}

AbilityStateView ability_state_from(const world::World& world, ScriptId player, AbilityState state,
                                    double time) {
    const AbilitiesContext* c = abilities_context(world);
    const std::span<const AbilityRow> rows = ability_rows(world);
    for (AbilityEntry& entry : state.entries) {
        if (const AbilityRow* row = ability_row_with_id(rows, entry.id))
            recharge(entry, *row, time);
    }
    AbilityStateView view;
    const CasterFacts caster = caster_facts(world, player, time);
    view.views = ability_buttons(state, rows, time, caster);
    view.mana = state.mana;
    if (c) {
        view.max_mana = c->settings.mana;
        view.uses_mana = c->uses_mana;
    }
    view.stunned = caster.stunned;
    return view;
}

std::optional<AbilityStateView> ability_state_at(const world::World& world, ScriptId player,
                                                 double time) {
    const auto abilities =
        world::record<AbilitiesRecord>(world, player, &AbilitiesContext::abilities_kind);
    if (!abilities) return std::nullopt;
    return ability_state_from(world, player, ability_state(*abilities), time);
}

std::optional<std::vector<AbilityButton>> ability_moves(const std::optional<LocalAbilities>& local,
                                                        const world::World& world, ScriptId player,
                                                        double time) {
    if (!local) return std::nullopt;
    return ability_state_from(world, player, local->state, time).views;
}

std::vector<std::string> ability_ids(const world::World& world) {
    const AbilitiesContext* c = abilities_context(world);
    return c ? c->action_names : std::vector<std::string>{};
}

std::vector<AbilityCooldown> ability_cooldowns(const world::World& world, ScriptId player) {
    const double now = world::scene::world_time(world);
    std::vector<AbilityCooldown> cooldowns;
    if (const auto state = ability_state_at(world, player, now)) {
        for (const AbilityButton& view : state->views) {
            if (view.next_charge_in > 0) cooldowns.push_back({view.id, view.next_charge_in});
        }
    }
    return cooldowns;
}

}  // namespace morva::blocks
