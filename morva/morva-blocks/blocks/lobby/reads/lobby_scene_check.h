#pragma once
// The lobby block's scene check: each map's folder holds scene entities (an error) and a
// SpawnPoint (a warning), and the lobby's own folder holds some entity (a warning).

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The declaration's scene check (rank 7).
void check_lobby_scene(const world::World& world, const BlockConfig& lobby, SceneFindings& out);

}  // namespace morva::blocks
