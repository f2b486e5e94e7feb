#pragma once
// The places block's scene check: the private folder every player gets a copy of is named,
// holds placed entities, is at most `widest_base` across, and the bases of a full game fit the
// world's entity budget; private places and RPG maps do not mix yet. All errors.

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The declaration's scene check (rank 6).
void check_places_scene(const world::World& world, const BlockConfig& places, SceneFindings& out);

}  // namespace morva::blocks
