/*
 * Looks up by name what the dropper passes need from a world, so that a tick works with resolved
 * indices and handles.
 */
#include "morva/morva-blocks/blocks/dropper/reads/dropper_context.h"

#include "morva/morva-blocks/runtime/transform_fields.h"
namespace morva::blocks {

DropperContext resolve_dropper_context(world::ContextResolver& r) {
    DropperContext c;
    c.settings = r.settings(dropper_settings_table());
    c.dropper = r.component("Dropper");
    c.conveyor = r.component("Conveyor");
    c.collector = r.component("Collector");
    c.ore = r.component("Ore");
    // Kind and position are set together, so a filled transform means transform_position was found
    // too.
    if (const auto transform = transform_fields(r)) {
        c.transform = transform->kind;
        c.transform_position = transform->position;
    }
    c.part = r.kind("Part");
    c.collected = r.event("Collected");
    c.add = r.call_if_used("currency", "add");
    return c;
}

}  // namespace morva::blocks
