#include "morva/morva-blocks/blocks/plots/reads/plots_context.h"

#include "morva/morva-blocks/blocks/build/reads/build_context.h"
#include "morva/morva-blocks/blocks/plots/plot_records.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/kind_pools.h"

namespace morva::blocks {

PlotsContext resolve_plots_context(world::ContextResolver& r) {
    PlotsContext c;
    c.settings = r.settings(plots_settings_table());
    c.plot = r.component("Plot");
    c.claimed = r.event("Claimed");
    c.freed = r.event("Freed");
    c.set_spawn = r.call_if_used("spawning", "setSpawn");
    c.clear_spawn = r.call_if_used("spawning", "clearSpawn");
    c.respawn = r.call_if_used("spawning", "respawn");
    return c;
}

std::optional<world::KindIndex> plot_kind(const world::World& world) {
    if (const PlotsContext* c = plots_context(world)) return c->plot;
    if (const BuildContext* c = build_context(world)) return c->plot;
    return std::nullopt;
}

const PlotsSettings& plots_settings(const world::World& world) {
    static const PlotsSettings defaults;
    const PlotsContext* c = plots_context(world);
    return c ? c->settings : defaults;
}

std::optional<ScriptId> plot_of(const world::World& world, ScriptId player) {
    const auto kind = plot_kind(world);
    if (!kind) return std::nullopt;
    for (const auto& [id, entity] : world::holders_ascending(world, *kind)) {
        // A leftover entry of a holder that lost the component has no values.
        const ValueList* plot = world::component_values(world, id, *kind);
        if (plot && field_of(*plot, &PlotRecord::owner) == player) return id;
    }
    return std::nullopt;
}

}  // namespace morva::blocks
