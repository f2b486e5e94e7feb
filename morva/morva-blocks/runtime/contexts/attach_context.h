#pragma once
// The attach block's context in a world: its `Attached` kind and the engine's `Transform`. It
// sits beside the declaration because the attachment readers below the behaviour (the client's
// poses among them) take it too; only code above the world includes it.

#include <optional>

#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

struct AttachContext {
    world::KindIndex attached = 0;
    std::optional<world::KindIndex> transform;
};

/// The world's attach context; null when the game does not use the block.
inline const AttachContext* attach_context(const world::World& world) {
    return world::block_context<AttachContext>(world);
}

}  // namespace morva::blocks
