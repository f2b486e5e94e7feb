/*
 * Runs the vehicle stages in a fixed order over one sorted list of ids, and resolves bumps between
 * vehicles itself. The autopilot goes first, so that the idle step can tell which vehicles were
 * already stepped; bumps and the pushing of walkers then work on the moved positions. All stages
 * share one scratch resource but fill different lists in it, which keeps the `vehicles` list valid
 * while it is passed along.
 */
#include "morva/morva-blocks/blocks/vehicles/live/system/system.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/vehicles/live/driving/bumps.h"
#include "morva/morva-blocks/blocks/vehicles/live/driving/drive.h"
#include "morva/morva-blocks/blocks/vehicles/reads/vehicles_context.h"
#include "morva/morva-blocks/blocks/vehicles/vehicle_records.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/registry/engine_kinds.h"
#include "morva/morva-world/registry/holder_walk.h"

namespace morva::world::vehicle {

void bump_vehicles(World& world) { bump_vehicles(world, ids_with_vehicle(world)); }

void bump_vehicles(World& world, std::span<const ScriptId> vehicles) {
    if (vehicles.size() < 2) return;
    VehiclesScratch& scratch = vehicles_scratch(world);
    std::vector<VehicleView>& views = scratch.views;
    views.clear();
    for (ScriptId id : vehicles) {
        // Vehicles without a view are left out, so from here on an index refers to `views`, not to
        // `vehicles`.
        if (auto view = vehicle_view(world, id)) views.push_back(*view);
    }
    if (views.size() < 2) return;
    BumpRoom& room = scratch.bumps;
    // All corrections are worked out before any is applied, and `corrections[i]` belongs to
    // `views[i]`.
    resolve_vehicle_bumps_into(views, room);
    for (std::size_t i = 0; i < views.size(); ++i)
        apply_vehicle_push(world, views[i], room.corrections[i]);
    for (const BumpContact& c : room.contacts) {
        if (!(c.speed > crash_speed)) continue;
        // Sent twice with the ids swapped, so each vehicle comes first in one of the events.
        world::emit_event(world, &blocks::VehiclesContext::crashed,
                          blocks::VehicleCrashed{c.a, c.b, c.speed});
        world::emit_event(world, &blocks::VehiclesContext::crashed,
                          blocks::VehicleCrashed{c.b, c.a, c.speed});
    }
}

VehiclesScratch& vehicles_scratch(World& world) {
    return world.store.resource_or_insert<VehiclesScratch>();
}

void vehicles_system(World& world) {
    if (world.mirror) return;
    // No stage before the presses adds or removes a vehicle: one list serves them all.
    std::vector<ScriptId>& vehicles = vehicles_scratch(world).vehicles;
    vehicles.clear();
    HolderWalk walk = holder_walk<Vehicle>(world);
    while (auto id = next_query_id(walk)) vehicles.push_back(*id);
    // The list passed to the stages must be ascending.
    std::ranges::sort(vehicles);
    autopilot_step(world);
    step_idle_vehicles(world, vehicles);
    bump_vehicles(world, vehicles);
    push_walkers(world, vehicles);
    answer_interact_presses(world);
}

}  // namespace morva::world::vehicle
