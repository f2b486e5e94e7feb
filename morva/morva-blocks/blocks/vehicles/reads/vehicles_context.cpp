/*
 * Fills the vehicles block's context from the world's resolver and serves its settings, or one
 * shared set of defaults when the world has no such context.
 */
#include "morva/morva-blocks/blocks/vehicles/reads/vehicles_context.h"

namespace morva::blocks {

VehiclesContext resolve_vehicles_context(world::ContextResolver& r) {
    VehiclesContext c;
    c.settings = r.settings(vehicles_settings_table());
    c.transform = transform_fields(r);
    c.entered = r.event("Entered");
    c.crashed = r.event("Crashed");
    c.flipped = r.event("Flipped");
    c.spawned = r.event("Spawned");
    c.refused = r.event("Refused");
    c.drive_arrived = r.event("DriveArrived");
    return c;
}

const VehiclesSettings& vehicles_settings(const world::World& world) {
    // Static because a reference to it is returned, so it has to outlive the call.
    static const VehiclesSettings defaults{};
    const VehiclesContext* c = vehicles_context(world);
    return c ? c->settings : defaults;
}

}  // namespace morva::blocks
