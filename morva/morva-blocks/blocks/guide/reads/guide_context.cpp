/*
 * Resolves the guide block's names into handles and settings, which the rest of the block then
 * reads from the world's context; a world without that context gets the table's defaults.
 */
#include "morva/morva-blocks/blocks/guide/reads/guide_context.h"

namespace morva::blocks {

GuideContext resolve_guide_context(world::ContextResolver& r) {
    GuideContext c;
    c.settings = r.settings(guide_settings_table());
    c.guide = r.component("Guide");
    c.reached = r.event("Reached");
    c.stuck = r.event("Stuck");
    c.arrived = r.event_of("navigation", "Arrived");
    c.clear_waypoint = r.call("navigation", "clearWaypoint");
    return c;
}

const GuideSettings& guide_settings(const world::World& world) {
    // Static, so the returned reference outlives the call.
    static const GuideSettings defaults = guide_settings_table().defaults();
    const GuideContext* c = world::block_context<GuideContext>(world);
    return c ? c->settings : defaults;
}

}  // namespace morva::blocks
