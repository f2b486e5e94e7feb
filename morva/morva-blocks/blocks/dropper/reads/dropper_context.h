#pragma once
// The dropper block's context in a world: its settings, its kinds and the engine's it moves
// ore with, its `Collected` event and the currency function that pays for ore; built once per
// world when its blocks are set and never changed after.

#include <cstddef>
#include <optional>

#include "morva/morva-blocks/blocks/dropper/dropper_settings.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct DropperContext {
    DropperSettings settings;
    world::KindIndex dropper = 0, conveyor = 0, collector = 0, ore = 0;
    std::optional<world::KindIndex> transform, part;
    /// The position of `Transform`'s `position`, found with the kind (conveyors write it).
    std::size_t transform_position = 0;
    world::EventHandle collected;
    /// None when the game does not use the currency block.
    std::optional<world::BlockFunctionHandle> add;
};

/// Builds the context of the world's dropper block.
DropperContext resolve_dropper_context(world::ContextResolver& r);

/// The world's dropper context; null when the game does not use the block.
inline const DropperContext* dropper_context(const world::World& world) {
    return world::block_context<DropperContext>(world);
}

}  // namespace morva::blocks
