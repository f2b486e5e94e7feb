// The vehicles block's behaviour: its engine kinds, the fifteen script calls, the block system
// (autopilot, idle vehicles, bumps, walkers, presses and pads), the vehicles a leaving player
// owns, the body a destroyed vehicle frees, and the driving buttons its settings add.

#include "morva/morva-blocks/blocks/vehicles/live/calls.h"
#include "morva/morva-blocks/blocks/vehicles/live/life.h"
#include "morva/morva-blocks/blocks/vehicles/live/system/system.h"
#include "morva/morva-blocks/blocks/vehicles/reads/vehicles_context.h"
#include "morva/morva-blocks/blocks/vehicles/vehicles_block.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/kind_ops.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

void bind_vehicles(BlockBinder& b) {
    namespace v = world::vehicle;
    b.context<VehiclesContext>(resolve_vehicles_context);
    bind_engine_kinds(
        b, {"Vehicle", "VehicleState", "VehicleTuning", "Seat", "VehicleSpawner", "Garage"});
    b.native("spawn", v::vehicles_spawn);
    b.native("despawn", v::vehicles_despawn);
    b.native("seat", v::vehicles_seat);
    b.native("exit", v::vehicles_exit);
    b.native("driver", v::vehicles_driver);
    b.native("vehicleOf", v::vehicles_vehicle_of);
    b.native("setTuning", v::vehicles_set_tuning);
    b.native("lock", v::vehicles_lock);
    b.native("boost", v::vehicles_boost);
    b.native("own", v::vehicles_own);
    b.native("owns", v::vehicles_owns);
    b.native("drive", v::vehicles_drive);
    b.native("chase", v::vehicles_chase);
    b.native("stop", v::vehicles_stop);
    b.native("driving", v::vehicles_driving);
    b.system("vehicles", v::vehicles_system);
    b.hook(Hook::player_left, v::despawn_owned_vehicles);
    b.hook(Hook::entity_destroyed, v::release_vehicle_body);
    b.hook(Hook::add_actions,
           [](world::World& world, std::vector<dravo::package::ActionDef>& actions) {
               vehicle_client_actions(world::block_entry(world, "vehicles"), actions);
           });
}

}  // namespace morva::blocks
