#pragma once
// The 2d kit's plane lock: in a side view every dynamic part's body stays on the play plane.

#include <cstdint>

#include "morva/morva-world/world.h"

namespace morva::kit2d {

/// Told of every part body the parts builder adds (kind 0 static, 1 kinematic, 2 dynamic):
/// locks a dynamic body to the z = 0 plane in a 2d-side world; nothing otherwise.
void lock_body_to_plane(world::World& world, std::uint64_t body, std::uint8_t kind);

}  // namespace morva::kit2d
