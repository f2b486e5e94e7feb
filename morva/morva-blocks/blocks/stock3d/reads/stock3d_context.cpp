#include "morva/morva-blocks/blocks/stock3d/reads/stock3d_context.h"

namespace morva::blocks {

Stock3dContext resolve_stock3d_context(world::ContextResolver& r) {
    Stock3dContext c;
    c.holding = r.component("Holding");
    c.armed = r.kind("Armed");
    c.item_used = r.event_of("inventory", "Used");
    c.weapon_fired = r.event_of("weapons", "Fired");
    return c;
}

}  // namespace morva::blocks
