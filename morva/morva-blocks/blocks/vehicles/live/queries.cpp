/*
 * Answers questions about a vehicle, its riders and its box by reading components from the store
 * and returning copies, so callers hold no pointers into it. Most start from a script id and give
 * an empty optional or a default when something is missing. The rider list is built by walking the
 * whole seat pool, because the link runs from rider to vehicle. Only the event emitter at the end
 * changes the world.
 */
#include "morva/morva-blocks/blocks/vehicles/live/queries.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/vehicles/reads/vehicles_context.h"
#include "morva/morva-blocks/blocks/vehicles/vehicle_records.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/registry/engine_kinds.h"
#include "morva/morva-world/vehicles/vehicle_lookups.h"

namespace morva::world::vehicle {

std::optional<VehicleView> vehicle_view(const World& world, ScriptId id) {
    auto entity = entity_by_id(world, id);
    if (!entity) return std::nullopt;
    const VehicleBody* body = world.store.get<VehicleBody>(*entity);
    const Transform* transform = world.store.get<Transform>(*entity);
    const VehicleState* state = world.store.get<VehicleState>(*entity);
    // These three are required, while a missing VehicleTuning merely leaves the view's default
    // mass in place.
    if (!body || !transform || !state) return std::nullopt;
    VehicleView view;
    view.id = id;
    view.position = transform->position;
    view.radius = (body->fit.half_width + body->fit.half_length) / 2.0f;
    view.half_height = body->fit.half_height;
    if (const VehicleTuning* tuning = world.store.get<VehicleTuning>(*entity)) {
        view.mass = tuning->mass;
    }
    view.velocity = state->velocity;
    return view;
}

std::optional<Vehicle> vehicle_of(const World& world, ScriptId id) {
    const Vehicle* v = component_of<Vehicle>(world, id);
    return v ? std::optional<Vehicle>(*v) : std::nullopt;
}

std::optional<Seat> seat_of(const World& world, ScriptId id) {
    const Seat* s = component_of<Seat>(world, id);
    return s ? std::optional<Seat>(*s) : std::nullopt;
}

std::uint8_t vehicle_seats(const World& world, ScriptId id) {
    const Vehicle* v = component_of<Vehicle>(world, id);
    if (!v) return 1;
    auto def = vehicle_def(world, v->kind);
    return def ? def->seats : 1;
}

std::vector<Rider> vehicle_riders(const World& world, ScriptId vehicle) {
    std::vector<Rider> out;
    vehicle_riders_into(world, vehicle, out);
    return out;
}

void vehicle_riders_into(const World& world, ScriptId vehicle, std::vector<Rider>& out) {
    // Clearing comes before the pool check, so a world without seats leaves an empty list and not
    // the riders of the last call.
    out.clear();
    const auto* seats = world.store.pool<Seat>();
    if (seats == nullptr) return;
    for (const ecs::Entity e : seats->entities()) {
        const Seat* seat = world.store.get<Seat>(e);
        if (seat == nullptr || seat->vehicle != vehicle) continue;
        // A seated entity without a script id is left out.
        if (const auto id = id_of_entity(world, e)) out.push_back(Rider{*id, *seat});
    }
    // By seat index, then by id: a sort that needs no buffer.
    std::ranges::sort(out, [](const Rider& a, const Rider& b) {
        // The tie on id makes the order independent of the pool's, since this sort does not keep
        // equal elements in place.
        return a.seat.index != b.seat.index ? a.seat.index < b.seat.index : a.id < b.id;
    });
}

namespace {

// Half sizes of the body alone, without the clearance under it. An entity that has no body yields
// none.
std::optional<Vec3> vehicle_half_sizes(const World& world, ecs::Entity entity) {
    const VehicleBody* body = world.store.get<VehicleBody>(entity);
    if (!body) return std::nullopt;
    return Vec3{body->fit.half_width, body->fit.half_height, body->fit.half_length};
}

}  // namespace

std::optional<std::pair<float, ScriptId>> next_vehicle_in_reach(ReachWalk& walk) {
    return next_box_in_reach(walk, vehicle_half_sizes);
}

std::optional<Autopilot> autopilot_of(const World& world, ScriptId id) {
    const Autopilot* a = component_of<Autopilot>(world, id);
    return a ? std::optional<Autopilot>(*a) : std::nullopt;
}

std::optional<Quat> vehicle_pose_rotation(const World& world, ScriptId id) {
    const Transform* transform = component_of<Transform>(world, id);
    if (!transform) return std::nullopt;
    if (const VehicleState* state = component_of<VehicleState>(world, id)) {
        // The angles in VehicleState are preferred, so the result does not depend on the rotation
        // stored in Transform.
        return vehicle_rotation(state->heading, state->pitch, state->roll);
    }
    return transform->rotation;
}

std::optional<VehicleBounds> vehicle_bounds(const World& world, ScriptId id, float margin) {
    const Transform* transform = component_of<Transform>(world, id);
    const VehicleBody* body = component_of<VehicleBody>(world, id);
    if (!transform || !body) return std::nullopt;
    const BodyFit& fit = body->fit;
    // The box of a land vehicle reaches down through its clearance to the ground, while a boat's
    // ends at the hull. With half height 0.7 and clearance 0.3, lower is 1.0, the vertical half
    // extent 0.85 and the centre 0.15 m below the position.
    const float lower = body->is_boat ? fit.half_height : fit.clearance + fit.half_height;
    VehicleBounds out;
    out.half_extents = {fit.half_width + margin, (fit.half_height + lower) / 2.0f + margin,
                        fit.half_length + margin};
    // Dereferenced without a check because the result is empty only without a Transform, which was
    // ruled out above.
    out.rotation = *vehicle_pose_rotation(world, id);
    // The shift is turned with the vehicle, so the box stays aligned with a tilted body.
    const Vec3 up = rotation::rotate_vector(out.rotation, {0, (fit.half_height - lower) / 2.0f, 0});
    const Vec3 p = transform->position;
    out.centre = {p.x + up.x, p.y + up.y, p.z + up.z};
    return out;
}

void emit_vehicle_refused(World& world, ScriptId player, ScriptId target, std::string_view reason) {
    world::emit_event(world, &blocks::VehiclesContext::refused,
                      blocks::VehicleRefused{player, target, std::string(reason)});
}

}  // namespace morva::world::vehicle
