#include "morva/morva-blocks/blocks/dropper/reads/dropper_context.h"

namespace morva::blocks {

DropperContext resolve_dropper_context(world::ContextResolver& r) {
    DropperContext c;
    c.settings = r.settings(dropper_settings_table());
    c.dropper = r.component("Dropper");
    c.conveyor = r.component("Conveyor");
    c.collector = r.component("Collector");
    c.ore = r.component("Ore");
    c.transform = r.kind("Transform");
    if (c.transform) {
        if (const auto at = r.field(*c.transform, "position")) {
            c.transform_position = *at;
        } else {
            c.transform.reset();
        }
    }
    c.part = r.kind("Part");
    c.collected = r.event("Collected");
    c.add = r.call_if_used("currency", "add");
    return c;
}

}  // namespace morva::blocks
