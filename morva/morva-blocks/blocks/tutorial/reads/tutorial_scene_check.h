#pragma once
// The tutorial block's scene check: the items and scene entities its steps point at or wait
// for, and the Zone of a zone step's entity, all errors.

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The declaration's scene check (rank 1).
void check_tutorial_scene(const world::World& world, const BlockConfig& tutorial,
                          SceneFindings& out);

}  // namespace morva::blocks
