#include "morva/morva-blocks/runtime/ability_reads.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/abilities/abilities_settings.h"
#include "morva/morva-blocks/blocks/abilities/status_defs.h"
#include "morva/morva-blocks/blocks/health/status_entries.h"
#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-blocks/runtime/health_reads.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

namespace {

const ValueList* component(const world::World& world, ScriptId id, std::string_view name) {
    const auto kind = world::component_by_name(world.registry, name);
    return kind ? world::component_values(world, id, *kind) : nullptr;
}

std::span<const ValueList> rows_of(const world::World& world, std::size_t table) {
    const BlockConfig* config = find_config(world.blocks, "abilities");
    return config ? rows_at(*config, table) : std::span<const ValueList>{};
}

std::optional<AbilityRow> row_of(std::span<const ValueList> rows, std::string_view id) {
    for (const ValueList& row : rows) {
        if (text_of(item_at(row, 0)) == id) return read_ability_row(row);
    }
    return std::nullopt;
}

}  // namespace

CasterFacts caster_facts(const world::World& world, ScriptId player, double now) {
    CasterFacts facts;
    facts.can_cast = !world::in_owned_place(world, player);
    const std::optional<double> health = health_now(world, player);
    facts.alive = !health || *health > 0;
    if (const ValueList* status = component(world, player, "Status")) {
        facts.stunned = statuses_stun(read_status_entries(*status), rows_of(world, 1), now);
    }
    return facts;
}

AbilityStateView ability_state_from(const world::World& world, ScriptId player, AbilityState state,
                                    double time) {
    const std::span<const ValueList> rows = rows_of(world, 0);
    for (AbilityEntry& entry : state.entries) {
        if (const auto row = row_of(rows, entry.id)) recharge(entry, *row, time);
    }
    AbilityStateView view;
    const CasterFacts caster = caster_facts(world, player, time);
    view.views = ability_buttons(state, rows, time, caster);
    view.mana = state.mana;
    if (const BlockConfig* config = find_config(world.blocks, "abilities"))
        view.max_mana = abilities_settings(config->settings).mana;
    view.uses_mana = std::any_of(rows.begin(), rows.end(),
                                 [](const ValueList& row) { return read_ability_row(row).cost > 0; });
    view.stunned = caster.stunned;
    return view;
}

std::optional<AbilityStateView> ability_state_at(const world::World& world, ScriptId player,
                                                 double time) {
    const ValueList* abilities = component(world, player, "Abilities");
    if (!abilities) return std::nullopt;
    return ability_state_from(world, player, read_ability_state(*abilities), time);
}

std::optional<std::vector<AbilityButton>> ability_moves(const std::optional<LocalAbilities>& local,
                                                        const world::World& world,
                                                        ScriptId player, double time) {
    if (!local) return std::nullopt;
    return ability_state_from(world, player, local->state, time).views;
}

std::vector<std::string> ability_ids(const world::World& world) {
    std::vector<std::string> ids;
    for (const ValueList& row : rows_of(world, 0)) ids.emplace_back(text_of(item_at(row, 0)));
    return ids;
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
