/*
 * Resolves the `Attached` kind and, when `transform_fields` succeeds, the `Transform` kind with
 * its two field positions; otherwise `transform` stays empty and `attach_system` returns at once.
 */
#include "morva/morva-blocks/blocks/attach/reads/attach_context.h"

#include "morva/morva-blocks/runtime/transform_fields.h"
namespace morva::blocks {

AttachContext resolve_attach_context(world::ContextResolver& r) {
    AttachContext c;
    c.attached = r.component("Attached");
    if (const auto transform = transform_fields(r)) {
        c.transform = transform->kind;
        c.transform_position = transform->position;
        c.transform_rotation = transform->rotation;
    }
    return c;
}

}  // namespace morva::blocks
