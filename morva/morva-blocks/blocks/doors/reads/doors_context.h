#pragma once
// The doors block's context in a world: its settings, its `Door` kind, the engine kinds a door
// slides by, the handles of its events and of the currency block's `spend`; built once per
// world when its blocks are set and never changed after.

#include <optional>

#include "morva/morva-blocks/blocks/doors/doors_settings.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct DoorsContext {
    DoorsSettings settings;
    world::KindIndex door = 0;
    std::optional<world::KindIndex> transform, part;
    world::EventHandle opened, closed, refused, bought, requested;
    world::BlockFunctionHandle spend;
};

/// Builds the context of the world's doors block.
DoorsContext resolve_doors_context(world::ContextResolver& r);

/// The world's doors context; null when the game does not use the block.
inline const DoorsContext* doors_context(const world::World& world) {
    return world::block_context<DoorsContext>(world);
}

}  // namespace morva::blocks
