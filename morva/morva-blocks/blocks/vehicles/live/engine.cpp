/*
 * Fills a VehicleHooks table with the block's functions for driving, placing riders, building and
 * bounds, hands it to the world, then registers vehicle_seat_label for the vehicle_seat press
 * position. build_vehicle is therefore reached through this table as well as directly from
 * spawn_vehicle.
 */
#include "morva/morva-blocks/blocks/vehicles/live/engine.h"

#include "morva/morva-blocks/blocks/vehicles/live/calls.h"
#include "morva/morva-blocks/blocks/vehicles/live/driving/commit.h"
#include "morva/morva-blocks/blocks/vehicles/live/driving/drive.h"
#include "morva/morva-blocks/blocks/vehicles/live/life.h"
#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-blocks/blocks/vehicles/live/system/system.h"
#include "morva/morva-blocks/blocks/vehicles/live/seats/targets.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/vehicles/vehicle_hooks.h"

namespace morva::world::vehicle {

void install_vehicle_hooks(World& world) {
    VehicleHooks hooks;
    hooks.drive = drive_vehicle;
    hooks.place_riders = place_riders;
    hooks.build = build_vehicle;
    hooks.bounds = vehicle_bounds;
    set_vehicle_hooks(world, hooks);
    set_press_handler(world, blocks::press_position::vehicle_seat, vehicle_seat_label);
}

}  // namespace morva::world::vehicle
