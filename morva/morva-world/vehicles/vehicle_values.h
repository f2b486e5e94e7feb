#pragma once
// Conversions of the vehicle kinds between typed components and value lists (same rules as
// engine_values.h). `vehicle_from_values` and `vehicle_state_from_values` also serve a client
// applying a received update to its mirror world.

#include "morva/morva-schema/value.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::world {

using schema::ValueList;

ValueList vehicle_values(const Vehicle& c);
ValueList vehicle_state_values(const VehicleState& c);
ValueList vehicle_tuning_values(const VehicleTuning& c);
ValueList vehicle_spawner_values(const VehicleSpawner& c);
ValueList seat_values(const Seat& c);
ValueList garage_values(const Garage& c);

Vehicle vehicle_from_values(const ValueList& v);
VehicleState vehicle_state_from_values(const ValueList& v);
VehicleTuning vehicle_tuning_from_values(const ValueList& v);
VehicleSpawner vehicle_spawner_from_values(const ValueList& v);
Seat seat_from_values(const ValueList& v);
Garage garage_from_values(const ValueList& v);

}  // namespace morva::world
