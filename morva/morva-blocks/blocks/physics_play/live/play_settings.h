#pragma once
// The physics-play block's settings in a world, read once with its context.

#include "morva/morva-blocks/blocks/physics_play/physics_play_settings.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The settings of the world's `physics_play` block; the defaults for a game without it.
PhysicsPlaySettings physics_play_settings(const world::World& world);

}  // namespace morva::blocks
