#pragma once
// What the world hands the engine's block declarations: the operation tables of the 24 engine
// kinds and the lookup of a block's configuration. Hooks, systems and native functions of the
// movement and vehicle code are filled in by that code.

#include "morva/morva-blocks/engine_functions.h"

namespace morva::world {

/// The engine functions the world core provides.
blocks::EngineFunctions world_engine_functions();

}  // namespace morva::world
