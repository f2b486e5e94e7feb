/*
 * Resolves the plots block's settings, component, events and spawning calls into one context, and
 * finds the `Plot` kind through either the plots or the build context.
 */
#include "morva/morva-blocks/runtime/building/plots_context.h"

#include "morva/morva-blocks/runtime/building/build_context.h"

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
    // The plots context is asked first; the build context supplies the kind when that one is
    // absent, and none means neither exists.
    if (const PlotsContext* c = plots_context(world)) return c->plot;
    if (const BuildContext* c = build_context(world)) return c->plot;
    return std::nullopt;
}

}  // namespace morva::blocks
