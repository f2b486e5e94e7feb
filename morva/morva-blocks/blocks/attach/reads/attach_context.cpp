#include "morva/morva-blocks/blocks/attach/reads/attach_context.h"

namespace morva::blocks {

AttachContext resolve_attach_context(world::ContextResolver& r) {
    AttachContext c;
    c.attached = r.component("Attached");
    c.transform = r.kind("Transform");
    if (c.transform) {
        const auto position = r.field(*c.transform, "position");
        const auto rotation = r.field(*c.transform, "rotation");
        if (position && rotation) {
            c.transform_position = *position;
            c.transform_rotation = *rotation;
        } else {
            c.transform.reset();
        }
    }
    return c;
}

}  // namespace morva::blocks
