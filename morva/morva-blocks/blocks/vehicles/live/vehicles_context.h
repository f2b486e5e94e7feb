#pragma once
// The vehicles block's context in a world: its settings and the handles of its events, found
// once when the world's blocks are set.

#include "morva/morva-blocks/blocks/vehicles/vehicles_settings.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct VehiclesContext {
    VehiclesSettings settings;
    world::EventHandle entered, crashed, flipped, spawned, refused, drive_arrived;
};

/// Builds the context of the world's vehicles block.
VehiclesContext resolve_vehicles_context(world::ContextResolver& r);

/// The world's vehicles context; null when the game does not use the block.
inline const VehiclesContext* vehicles_context(const world::World& world) {
    return world::block_context<VehiclesContext>(world);
}

/// The settings of the world's vehicles block (the defaults when the game does not use it).
VehiclesSettings vehicles_settings(const world::World& world);

}  // namespace morva::blocks
