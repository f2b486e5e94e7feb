/*
 * Advances a vehicle by gathering its components into one motion input, computing the outcome
 * without changing the world, and then writing it back. The order matters: kit rules adjust the
 * outcome before the commit, the mirror's bump prediction works on the committed state, and events
 * go out once the components are stored.
 */
#include "morva/morva-blocks/blocks/vehicles/live/driving/drive.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/vehicles/live/driving/bumps.h"
#include "morva/morva-blocks/blocks/vehicles/live/driving/commit.h"
#include "morva/morva-blocks/blocks/vehicles/live/driving/motion.h"
#include "morva/morva-blocks/blocks/vehicles/reads/vehicles_context.h"
#include "morva/morva-blocks/blocks/vehicles/vehicle_records.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/move_settings.h"
#include "morva/morva-world/kits/kits.h"

namespace morva::world::vehicle {

void drive_vehicle(World& world, ScriptId vehicle, const VehicleControl& control) {
    auto entity = entity_by_id(world, vehicle);
    if (!entity) return;
    const Transform* transform = world.store.get<Transform>(*entity);
    const VehicleState* state = world.store.get<VehicleState>(*entity);
    const Vehicle* record = world.store.get<Vehicle>(*entity);
    const VehicleBody* body = world.store.get<VehicleBody>(*entity);
    if (!transform || !state || !record || !body) return;
    MotionInput in;
    in.control = control;
    in.position = transform->position;
    in.state = *state;
    in.boost_left = record->boost_left;
    if (const VehicleTuning* tuning = world.store.get<VehicleTuning>(*entity)) in.tuning = *tuning;
    in.fit = body->fit;
    in.is_boat = body->is_boat;
    // A tick rate of 0 counts as 1, so the division is defined; 20 ticks a second give a step of
    // 0.05 s.
    in.dt = 1.0f / static_cast<float>(std::max<std::uint32_t>(world.tick_hz, 1));
    in.respawn_flipped = respawn_flipped_setting(world);
    // Copies, because the commit below replaces components and the pointers read above may not
    // outlast that.
    Vehicle next = *record;
    VehicleBody stamp = *body;
    const Vec3 start = transform->position;

    MotionOutcome out = vehicle_motion(world, in);
    next.speed = out.speed;
    next.boost_left = out.boost_left;
    // A kit's rules keep the vehicle where its characters may stand (a 2D game's plane).
    if (const blocks::MoveRules* rules = kit_move_rules(world)) {
        const ViewKind view = world_view(world);
        out.position = rules->spawn_position(view, out.position);
        out.state.velocity = rules->plane_velocity(view, out.state.velocity);
    }
    commit_vehicle_motion(world, vehicle, out.position, out.state, std::move(next));
    // Skipped after a righting, whose jump of up to 1.5 m is not a driven path from `start`.
    if (world.mirror && !out.righted) predict_mirror_bump(world, vehicle, start);

    const float impact = out.slide.hit ? out.slide.impact : 0.0f;
    // Looked up afresh after the commit and the prediction. Bump is written on every tick, with 0
    // when nothing was hit, so an old impact does not linger.
    if (auto again = entity_by_id(world, vehicle)) {
        stamp.stepped_at = world.tick;
        world.store.insert(*again, stamp);
        world.store.insert(*again, Bump{impact});
    }
    // Strictly above the threshold: an impact of exactly 8 m/s raises no event.
    if (out.slide.hit && out.slide.impact > crash_speed) {
        std::optional<ScriptId> other;
        // A body missing from the index, such as one no entity owns, leaves `other` empty and the
        // crash is still reported.
        if (auto owner = world.body_index.find(out.slide.body); owner != world.body_index.end()) {
            other = owner->second;
        }
        world::emit_event(world, &blocks::VehiclesContext::crashed,
                          blocks::VehicleCrashed{vehicle, other, out.slide.impact});
    }
    if (out.righted)
        world::emit_event(world, &blocks::VehiclesContext::flipped, blocks::VehicleOnly{vehicle});
}

}  // namespace morva::world::vehicle
