#pragma once
// Plugging the vehicle code into a game: the vehicles block's hooks, system and natives in the
// engine functions its declaration is built from, and the vehicle operations the world's
// character motion and builders call.

#include "morva/morva-blocks/engine_functions.h"
#include "morva/morva-world/world.h"

namespace morva::world::vehicle {

/// Fills the vehicles block's slots of the engine functions.
void add_vehicle_functions(blocks::EngineFunctions& functions);

/// Puts the vehicle operations into the world (`VehicleHooks`).
void install_vehicle_hooks(World& world);

}  // namespace morva::world::vehicle
