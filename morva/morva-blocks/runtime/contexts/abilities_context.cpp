/*
 * Gathers what ability code needs into one context, so that later reads need no lookup by name.
 * The `[[abilities]]` table is kept in two forms, parsed rows and raw values, with action names
 * derived from the parsed ones; all three share the row order, so one index fits them all.
 * Settings can also be read without the block, which yields the defaults.
 */
#include "morva/morva-blocks/runtime/contexts/abilities_context.h"

#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

// Column of an `[[abilities]]` row's colour.
constexpr std::size_t ability_color_at = 12;

std::optional<schema::Rgb> shield_ability_colour(std::span<const ValueList> rows) {
    for (const ValueList& row : rows) {
        if (read_ability_row(row).kind != AbilityKind::shield) continue;
        const Value* c = item_at(row, ability_color_at);
        // Black counts as no colour set, so a shield row with (0, 0, 0) is passed over and the
        // search goes on to the next one; a single channel above 0 is enough.
        if (const schema::Rgb* rgb = c ? c->as_color() : nullptr;
            rgb && (rgb->r > 0 || rgb->g > 0 || rgb->b > 0)) {
            return *rgb;
        }
    }
    return std::nullopt;
}

}  // namespace

AbilitiesContext resolve_abilities_context(world::ContextResolver& r) {
    AbilitiesContext c;
    c.settings = r.settings(abilities_settings_table());
    const auto rows = world::block_table(r.world(), r.block(), "abilities");
    c.ability_rows.assign(rows.begin(), rows.end());
    for (const ValueList& row : rows) c.abilities.push_back(read_ability_row(row));
    // Runs after the parsing loop because it reads the parsed ids.
    for (const AbilityRow& row : c.abilities) c.action_names.push_back(row.id);
    c.shield_colour = shield_ability_colour(rows);
    c.status_defs = StatusDefs(world::block_table(r.world(), r.block(), "status"));
    c.abilities_kind = r.component("Abilities");
    c.status_pad = r.component("StatusPad");
    // These five kinds are held as optionals, so readers have to check them before use, unlike the
    // two above.
    c.lingering = r.kind("Lingering");
    c.speed_scale = r.kind("SpeedScale");
    c.move_modifier = r.kind("MoveModifier");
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

AbilitiesSettings abilities_settings_of(const world::World& world) {
    const AbilitiesContext* c = abilities_context(world);
    return c ? c->settings : abilities_settings_table().defaults();
}

}  // namespace morva::blocks
