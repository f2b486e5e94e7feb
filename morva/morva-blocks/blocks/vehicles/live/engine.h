#pragma once
// Plugging the vehicles block's behaviour into a world: the vehicle operations the world's
// character motion and builders call. The block's natives, system and hooks are bound in
// bind_vehicles.cpp beside this file.

#include "morva/morva-world/world.h"

namespace morva::world::vehicle {

/// Puts the vehicle operations into the world (`VehicleHooks`) and the vehicle seat press into
/// the first position of its press table.
void install_vehicle_hooks(World& world);

}  // namespace morva::world::vehicle
