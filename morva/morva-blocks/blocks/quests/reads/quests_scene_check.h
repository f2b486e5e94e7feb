#pragma once
// The quests block's scene check: a step's target that names no scene entity warns.

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The declaration's scene check (rank 3).
void check_quests_scene(const world::World& world, const BlockConfig& quests, SceneFindings& out);

}  // namespace morva::blocks
