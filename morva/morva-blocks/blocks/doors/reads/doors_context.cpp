#include "morva/morva-blocks/blocks/doors/reads/doors_context.h"

namespace morva::blocks {

DoorsContext resolve_doors_context(world::ContextResolver& r) {
    DoorsContext c;
    c.settings = r.settings(doors_settings_table());
    c.door = r.component("Door");
    c.transform = r.kind("Transform");
    c.part = r.kind("Part");
    c.opened = r.event("Opened");
    c.closed = r.event("Closed");
    c.refused = r.event("Refused");
    c.bought = r.event("Bought");
    c.requested = r.event("Requested");
    c.spend = r.call("currency", "spend");
    return c;
}

}  // namespace morva::blocks
