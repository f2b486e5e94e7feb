#include "morva/morva-blocks/blocks/abilities/reads/abilities_context.h"

#include <algorithm>

#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

std::optional<schema::Rgb> shield_ability_colour(std::span<const AbilityRow> rows) {
    for (const AbilityRow& row : rows) {
        if (row.kind == AbilityKind::shield && row.colour) return row.colour;
    }
    return std::nullopt;
}

}  // namespace

AbilitiesContext resolve_abilities_context(world::ContextResolver& r) {
    AbilitiesContext c;
    c.settings = r.settings(abilities_settings_table());
    for (const AbilityFields& row : r.rows("abilities", AbilityFields::table()))
        c.abilities.push_back(complete_ability_row(row));
    for (const AbilityRow& row : c.abilities) c.action_names.push_back(row.id);
    c.shield_colour = shield_ability_colour(c.abilities);
    c.uses_mana = std::any_of(c.abilities.begin(), c.abilities.end(),
                              [](const AbilityRow& row) { return row.cost > 0; });
    c.status_defs = StatusDefs(world::block_table(r.world(), r.block(), "status"));
    c.abilities_kind = r.component("Abilities");
    c.status_pad = r.component("StatusPad");
    c.lingering = r.kind("Lingering");
    c.speed_scale = r.kind("SpeedScale");
    c.move_modifier = r.kind("MoveModifier");
    if (c.move_modifier) c.modifier_speed = r.field(*c.move_modifier, "speed");
    c.linger = r.kind("Linger");
    c.move_effects = r.kind("MoveEffects");
    c.cast = r.event("Cast");
    c.refused = r.event("Refused");
    c.applied = r.event("Applied");
    c.expired = r.event("Expired");
    c.ticked = r.event("Ticked");
    c.died = r.event_of("health", "Died");
    c.damage = r.call("health", "damage");
    c.heal = r.call("health", "heal");
    return c;
}

const AbilitiesSettings& abilities_settings_of(const world::World& world) {
    static const AbilitiesSettings defaults;
    const AbilitiesContext* c = abilities_context(world);
    return c ? c->settings : defaults;
}

std::span<const AbilityRow> ability_rows(const world::World& world) {
    const AbilitiesContext* c = abilities_context(world);
    return c ? std::span<const AbilityRow>(c->abilities) : std::span<const AbilityRow>();
}

const AbilityRow* ability_row_by_id(const world::World& world, std::string_view id) {
    return ability_row_with_id(ability_rows(world), id);
}

}  // namespace morva::blocks
