#include "morva/morva-blocks/blocks/abilities/live/status_views.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/abilities/reads/abilities_context.h"
#include "morva/morva-blocks/blocks/health/live/statuses.h"

namespace morva::blocks {

std::vector<StatusView> status_views_at(const world::World& world, ScriptId entity, double time) {
    std::vector<StatusView> views;
    for (const StatusEntry& entry : read_statuses(world, entity)) {
        if (!(entry.ends_at > time)) continue;
        const StatusDef* def = world_status_defs(world).find(entry.name);
        if (!def) continue;
        views.push_back(
            {entry.name, def->label, def->icon, entry.ends_at - time, entry.stacks, def->buff});
    }
    return views;
}

std::vector<StatusAura> status_auras_at(const world::World& world, ScriptId entity, double time) {
    std::vector<StatusAura> auras;
    for (const StatusEntry& entry : read_statuses(world, entity)) {
        if (!(entry.ends_at > time)) continue;
        const StatusDef* def = world_status_defs(world).find(entry.name);
        if (!def || def->aura == AuraKind::none) continue;
        if (std::any_of(auras.begin(), auras.end(),
                        [&](const StatusAura& a) { return a.aura == def->aura; })) {
            continue;
        }
        auto colour = def->colour;
        if (!colour && entry.name == "shielded") {
            const AbilitiesContext* c = abilities_context(world);
            if (c) colour = c->shield_colour;
        }
        StatusAura aura;
        aura.has_colour = colour.has_value();
        if (colour) aura.colour = {colour->r, colour->g, colour->b};
        aura.seconds_left = entry.ends_at - time;
        aura.aura = def->aura;
        auras.push_back(aura);
    }
    return auras;
}

}  // namespace morva::blocks
