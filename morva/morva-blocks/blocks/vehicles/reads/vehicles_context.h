#pragma once
// The vehicles block's context in a world: its settings, the positions of the `Transform`
// fields a client's mirror takes from the server and the handles of its events, found once when
// the world's blocks are set and never changed after.

#include <optional>

#include "morva/morva-blocks/blocks/vehicles/vehicles_settings.h"
#include "morva/morva-blocks/runtime/transform_fields.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct VehiclesContext {
    VehiclesSettings settings;
    /// The world's `Transform` and its fields; none in a world without the kind.
    std::optional<TransformFields> transform;
    world::EventHandle entered, crashed, flipped, spawned, refused, drive_arrived;
};

/// Builds the context of the world's vehicles block.
VehiclesContext resolve_vehicles_context(world::ContextResolver& r);

/// The world's vehicles context; null when the game does not use the block.
inline const VehiclesContext* vehicles_context(const world::World& world) {
    return world::block_context<VehiclesContext>(world);
}

/// The settings of the world's vehicles block (the defaults when the game does not use it).
const VehiclesSettings& vehicles_settings(const world::World& world);

}  // namespace morva::blocks
