#pragma once
// The engine functions of the world core together with those that read the world's stock
// resources: the sprites block's calls and system and the stock3d block's calls. Game hosts and
// checks build their block declarations from these.

#include "morva/morva-blocks/engine_functions.h"

namespace morva::world::scene {

/// `world_engine_functions()` with the sprite and stock 3D slots filled.
blocks::EngineFunctions scene_engine_functions();

}  // namespace morva::world::scene
