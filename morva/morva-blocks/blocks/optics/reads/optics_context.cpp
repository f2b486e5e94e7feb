#include "morva/morva-blocks/blocks/optics/reads/optics_context.h"

namespace morva::blocks {

OpticsContext resolve_optics_context(world::ContextResolver& r) {
    OpticsContext c;
    c.mirror = r.component("Mirror");
    c.receiver = r.component("Receiver");
    c.beam_source = r.component("BeamSource");
    c.transform = r.kind("Transform");
    c.enter = r.event("Enter");
    c.leave = r.event("Leave");
    c.changed = r.event("Changed");
    return c;
}

}  // namespace morva::blocks
