/*
 * Resolves the progression block's settings, perk ids, components and events into one context, and
 * gives access to a world's settings through it.
 */
#include "morva/morva-blocks/blocks/progression/reads/progression_context.h"

#include <utility>

#include "morva/morva-blocks/blocks/progression/progression_records.h"

namespace morva::blocks {

ProgressionContext resolve_progression_context(world::ContextResolver& r) {
    ProgressionContext c;
    c.settings = progression_settings(r.config().settings);
    // Only the ids are kept, in row order; names, descriptions and icons are let go.
    for (PerkRow& row : r.rows("perks", PerkRow::table())) c.perk_ids.push_back(std::move(row.id));
    c.progress = r.component("Progress");
    c.stats = r.component("Stats");
    c.leveled_up = r.event("LeveledUp");
    c.unlocked = r.event("Unlocked");
    c.perk_picked = r.event("PerkPicked");
    c.changed = r.event("Changed");
    return c;
}

const ProgressionSettings& world_progression_settings(const world::World& world) {
    // Static, so the returned reference stays valid when the world has no progression context.
    static const ProgressionSettings defaults = progression_settings({});
    const ProgressionContext* c = progression_context(world);
    return c ? c->settings : defaults;
}

}  // namespace morva::blocks
