#pragma once
// The attach block's context in a world: its `Attached` kind and the engine's `Transform` with
// the positions of the two fields the block writes; built once per world when its blocks are
// set and never changed after. The attachment readers below the behaviour (the client's poses
// among them) take it too.

#include <cstddef>
#include <optional>

#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

struct AttachContext {
    world::KindIndex attached = 0;
    std::optional<world::KindIndex> transform;
    /// The positions of `Transform`'s `position` and `rotation`, found with the kind.
    std::size_t transform_position = 0, transform_rotation = 0;
};

/// Builds the context of the world's attach block; a world whose `Transform` lacks the two
/// fields is left without one.
AttachContext resolve_attach_context(world::ContextResolver& r);

/// The world's attach context; null when the game does not use the block.
inline const AttachContext* attach_context(const world::World& world) {
    return world::block_context<AttachContext>(world);
}

}  // namespace morva::blocks
