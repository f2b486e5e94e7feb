/*
 * Holds the vehicle operations as one store resource; readers get a shared, all-empty set until
 * some are installed.
 */
#include "morva/morva-world/vehicles/vehicle_hooks.h"

namespace morva::world {

const VehicleHooks& vehicle_hooks(const World& world) {
    static const VehicleHooks none;
    const VehicleHooks* hooks = world.store.resource<VehicleHooks>();
    return hooks ? *hooks : none;
}

void set_vehicle_hooks(World& world, VehicleHooks hooks) { world.store.insert_resource(hooks); }

}  // namespace morva::world
