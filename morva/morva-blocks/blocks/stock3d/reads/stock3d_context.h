#pragma once
// The stock3d block's context in a world: its `Holding` kind, the weapons block's `Armed` and
// the events that become attack motions, found once when the world's blocks are set and never
// changed after. The combat readers below the behaviour (the client's among them) read
// `Holding` through it.

#include <optional>

#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The stock3d block's context in a world: its `Holding` kind, the weapons block's `Armed` and
/// the events that become attack motions.
struct Stock3dContext {
    world::KindIndex holding = 0;
    std::optional<world::KindIndex> armed;
    std::optional<world::EventHandle> item_used, weapon_fired;
};

/// Builds the context of the world's stock3d block.
Stock3dContext resolve_stock3d_context(world::ContextResolver& r);

/// The world's stock3d context; null when the game does not use the block.
inline const Stock3dContext* stock3d_context(const world::World& world) {
    return world::block_context<Stock3dContext>(world);
}

}  // namespace morva::blocks
