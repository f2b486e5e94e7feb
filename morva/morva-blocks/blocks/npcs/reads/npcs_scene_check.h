#pragma once
// The npcs block's scene check: a kind's model that the stock library lacks warns (the kind is
// drawn as its Zib), when the world has the library.

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The declaration's scene check (rank 4).
void check_npcs_scene(const world::World& world, const BlockConfig& npcs, SceneFindings& out);

}  // namespace morva::blocks
