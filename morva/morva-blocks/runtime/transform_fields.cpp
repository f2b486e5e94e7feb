/*
 * Finds the `Transform` kind and its two field positions through the resolver, all or nothing, so
 * a caller never gets a half-filled result.
 */
#include "morva/morva-blocks/runtime/transform_fields.h"

namespace morva::blocks {

std::optional<TransformFields> transform_fields(const world::ContextResolver& r) {
    const auto kind = r.kind("Transform");
    if (!kind) return std::nullopt;
    const auto position = r.field(*kind, "position");
    const auto rotation = r.field(*kind, "rotation");
    if (!position || !rotation) return std::nullopt;
    return TransformFields{*kind, *position, *rotation};
}

}  // namespace morva::blocks
