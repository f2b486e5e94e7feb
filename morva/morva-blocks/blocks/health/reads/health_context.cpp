/*
 * Looks up by name the settings, components, events and other blocks' calls that the health block
 * works with, and returns them in one `HealthContext`, so code given that context need not repeat
 * the lookups.
 */
#include "morva/morva-blocks/blocks/health/reads/health_context.h"

namespace morva::blocks {

HealthContext resolve_health_context(world::ContextResolver& r) {
    HealthContext c;
    c.settings = r.settings(HealthSettings::table());
    c.health = r.component("Health");
    c.status = r.component("Status");
    c.damaged = r.event("Damaged");
    c.died = r.event("Died");
    c.respawned = r.event("Respawned");
    c.healed = r.event("Healed");
    c.absorbed = r.event("Absorbed");
    c.freeze = r.call_if_used("player_controller", "freeze");
    c.exit_vehicle = r.call_if_used("vehicles", "exit");
    c.respawn = r.call_if_used("spawning", "respawn");
    return c;
}

}  // namespace morva::blocks
