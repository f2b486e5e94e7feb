#pragma once
// Where the engine's `Transform` keeps the fields that blocks write one at a time (a moving
// pickup, a carried thing, a projectile): found once with the kind when a block's context is
// built, so that no write names a field by a literal position.

#include <cstddef>
#include <optional>

#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

/// The world's `Transform` kind and the positions of its `position` and `rotation` fields.
struct TransformFields {
    world::KindIndex kind = 0;
    std::size_t position = 0, rotation = 0;
};

/// The fields of the world's `Transform`; none when the world has no such kind or it lacks
/// either field.
std::optional<TransformFields> transform_fields(const world::ContextResolver& r);

}  // namespace morva::blocks
