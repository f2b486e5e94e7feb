#include "morva/morva-world/core/vehicle/engine.h"

#include "morva/morva-world/core/vehicle/commit.h"
#include "morva/morva-world/core/vehicle/life.h"
#include "morva/morva-world/vehicle_hooks.h"

namespace morva::world::vehicle {

void add_vehicle_functions(blocks::EngineFunctions& f) {
    f.vehicles_on_player_left = despawn_owned_vehicles;
    f.vehicles_on_entity_destroyed = release_vehicle_body;
}

void install_vehicle_hooks(World& world) {
    VehicleHooks hooks;
    hooks.place_riders = place_riders;
    hooks.build = build_vehicle;
    set_vehicle_hooks(world, hooks);
}

}  // namespace morva::world::vehicle
