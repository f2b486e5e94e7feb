#pragma once
// The dropper block's context in a world: its settings, its kinds and the engine's it moves
// ore with, its `Collected` event and the currency function that pays for ore.

#include <optional>

#include "morva/morva-blocks/blocks/dropper/dropper_settings.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct DropperContext {
    DropperSettings settings;
    world::KindIndex dropper = 0, conveyor = 0, collector = 0, ore = 0;
    std::optional<world::KindIndex> transform, part;
    world::EventHandle collected;
    /// None when the game does not use the currency block.
    std::optional<world::BlockFunctionHandle> add;
};

/// Builds the context of the world's dropper block.
DropperContext resolve_dropper_context(world::ContextResolver& r);

}  // namespace morva::blocks
