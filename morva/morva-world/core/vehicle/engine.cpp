#include "morva/morva-world/core/vehicle/engine.h"

#include "morva/morva-world/core/vehicle/calls.h"
#include "morva/morva-world/core/vehicle/commit.h"
#include "morva/morva-world/core/vehicle/drive.h"
#include "morva/morva-world/core/vehicle/life.h"
#include "morva/morva-world/core/vehicle/system.h"
#include "morva/morva-world/core/vehicle_hooks.h"

namespace morva::world::vehicle {

void add_vehicle_functions(blocks::EngineFunctions& f) {
    f.vehicles_on_player_left = despawn_owned_vehicles;
    f.vehicles_on_entity_destroyed = release_vehicle_body;
    f.vehicles_system = vehicles_system;
    f.vehicles_spawn = vehicles_spawn;
    f.vehicles_despawn = vehicles_despawn;
    f.vehicles_seat = vehicles_seat;
    f.vehicles_exit = vehicles_exit;
    f.vehicles_driver = vehicles_driver;
    f.vehicles_vehicle_of = vehicles_vehicle_of;
    f.vehicles_set_tuning = vehicles_set_tuning;
    f.vehicles_lock = vehicles_lock;
    f.vehicles_boost = vehicles_boost;
    f.vehicles_own = vehicles_own;
    f.vehicles_owns = vehicles_owns;
    f.vehicles_drive = vehicles_drive;
    f.vehicles_chase = vehicles_chase;
    f.vehicles_stop = vehicles_stop;
    f.vehicles_driving = vehicles_driving;
}

void install_vehicle_hooks(World& world) {
    VehicleHooks hooks;
    hooks.drive = drive_vehicle;
    hooks.place_riders = place_riders;
    hooks.build = build_vehicle;
    set_vehicle_hooks(world, hooks);
}

}  // namespace morva::world::vehicle
