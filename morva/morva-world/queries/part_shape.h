#pragma once
// The simple collision shape of a part's shape number and size, and of a disguise (a unit part
// of that shape), shared by the parts builder, queries and character bodies.

#include <cstdint>

#include "morva/morva-physics/physics_types.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::world {

/// The box, ball or cylinder of a part of shape `shape` and full size `size` (m); shapes past
/// the last one read as a box.
physics::ShapeDesc primitive_part_shape(std::uint16_t shape, Vec3 size);

/// The character body shape of a disguise as the part shape `shape` (a unit part).
physics::ShapeDesc disguise_body_shape(std::uint16_t shape);

}  // namespace morva::world
