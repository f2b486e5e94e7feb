#pragma once
// The pets block's scene check: a pet kind's custom model must be in the stock 3D library
// (an error), when the world has the library.

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The declaration's scene check (rank 2).
void check_pets_scene(const world::World& world, const BlockConfig& pets, SceneFindings& out);

}  // namespace morva::blocks
