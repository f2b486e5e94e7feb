#pragma once
// The optics block's context in a world: its kinds, the engine's `Transform` and its events;
// built once per world when its blocks are set and never changed after.

#include <optional>

#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct OpticsContext {
    world::KindIndex mirror = 0, receiver = 0, beam_source = 0;
    std::optional<world::KindIndex> transform;
    world::EventHandle enter, leave, changed;
};

/// Builds the context of the world's optics block.
OpticsContext resolve_optics_context(world::ContextResolver& r);

/// The world's optics context; null when the game does not use the block.
inline const OpticsContext* optics_context(const world::World& world) {
    return world::block_context<OpticsContext>(world);
}

}  // namespace morva::blocks
