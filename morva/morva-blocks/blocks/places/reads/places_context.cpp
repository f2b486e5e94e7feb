#include "morva/morva-blocks/blocks/places/reads/places_context.h"

namespace morva::blocks {

PlacesContext resolve_places_context(world::ContextResolver& r) {
    PlacesContext c;
    c.settings = r.settings(places_settings_table());
    c.transform = r.kind("Transform");
    if (c.transform) c.transform_position = r.field(*c.transform, "position");
    c.part = r.kind("Part");
    c.spawn_point = r.kind("SpawnPoint");
    c.plot = r.kind("Plot");
    c.visit = r.event("Visit");
    c.leave = r.event("Leave");
    c.set_spawn = r.call_if_used("spawning", "setSpawn");
    c.clear_spawn = r.call_if_used("spawning", "clearSpawn");
    c.respawn = r.call_if_used("spawning", "respawn");
    return c;
}

const PlacesSettings& places_settings(const world::World& world) {
    static const PlacesSettings defaults;
    const PlacesContext* c = places_context(world);
    return c ? c->settings : defaults;
}

}  // namespace morva::blocks
