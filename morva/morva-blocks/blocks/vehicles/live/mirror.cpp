/*
 * Keeps server writes for the player's own vehicle in one HeldVehicleState resource and later puts
 * them into the world. A write passed to hold_server_vehicle_write is folded into that record by
 * kind. Once the driver's seat is given up, release_driven_vehicle empties the record and hands
 * its contents to apply_held_vehicle_state, which updates the components first and the physics
 * body last.
 */
#include "morva/morva-blocks/blocks/vehicles/live/mirror.h"

#include "morva/morva-blocks/blocks/vehicles/live/driving/commit.h"
#include "morva/morva-blocks/blocks/vehicles/reads/vehicles_context.h"
#include "morva/morva-blocks/blocks/vehicles/vehicle_records.h"
#include "morva/morva-schema/value_reads.h"
#include "morva/morva-world/vehicles/vehicle_values.h"

namespace morva::world::vehicle {

std::optional<ScriptId> own_driven_vehicle(const World& world) {
    if (!world.local_player) return std::nullopt;
    const Seat* seat = component_of<Seat>(world, *world.local_player);
    // Seat 1 is the driver's seat, so a passenger gets none, just like a player on foot.
    if (!seat || seat->index != 1) return std::nullopt;
    return seat->vehicle;
}

bool hold_server_vehicle_write(World& world, ScriptId vehicle, std::string_view kind,
                               const ValueList& values) {
    if (!world.mirror) return false;
    // An empty optional never equals an id, so this is false whenever the player drives nothing.
    const bool driven = own_driven_vehicle(world) == vehicle;
    HeldVehicleState* held = world.store.resource_mut<HeldVehicleState>();
    const bool named = held && held->present && held->vehicle == vehicle;
    if (!driven && !named) return false;
    if (!held) {
        world.store.insert_resource(HeldVehicleState{});
        held = world.store.resource_mut<HeldVehicleState>();
    }
    // The record has room for one vehicle. Starting on another one replaces it whole, so no pose
    // or speed of the former vehicle carries over.
    if (!named) *held = HeldVehicleState{true, vehicle, {}, {}, 0.0f, 0.0f};
    if (kind == "Transform") {
        Transform t;
        // Starting from the current pose means that a position that is missing or not finite, or a
        // missing rotation, leaves that part at its present value.
        if (const Transform* now = component_of<Transform>(world, vehicle)) t = *now;
        const blocks::VehiclesContext* c = blocks::vehicles_context(world);
        if (const auto& fields = c ? c->transform : std::nullopt) {
            const Value* position = schema::item_at(values, fields->position);
            if (position && position->as_vec3() && finite(*position->as_vec3()))
                t.position = *position->as_vec3();
            const Value* rotation = schema::item_at(values, fields->rotation);
            if (rotation && rotation->as_rotation()) t.rotation = *rotation->as_rotation();
        }
        held->transform = t;
    } else if (kind == "VehicleState") {
        held->state = vehicle_state_from_values(values);
    } else if (kind == "Vehicle") {
        held->speed = static_cast<float>(blocks::field_of(values, &blocks::VehicleRecord::speed));
        held->boost_left =
            static_cast<float>(blocks::field_of(values, &blocks::VehicleRecord::boost_left));
    } else {
        return false;
    }
    return driven;
}

void release_driven_vehicle(World& world) {
    const HeldVehicleState* held = world.store.resource<HeldVehicleState>();
    if (!held || !held->present) return;
    if (own_driven_vehicle(world) == held->vehicle) return;
    // The copy is needed because held points into the store, and the next line overwrites that
    // resource.
    const HeldVehicleState taken = *held;
    world.store.insert_resource(HeldVehicleState{});
    apply_held_vehicle_state(world, taken.vehicle, taken);
}

void apply_held_vehicle_state(World& world, ScriptId vehicle, const HeldVehicleState& held) {
    auto entity = entity_by_id(world, vehicle);
    if (!entity) return;
    std::optional<Quat> rotation;
    // The state's angles win over the transform's own rotation. One of the two branches has run
    // whenever held.transform is set, which is what allows rotation to be dereferenced below.
    if (held.state) {
        rotation = vehicle_rotation(held.state->heading, held.state->pitch, held.state->roll);
    } else if (held.transform) {
        rotation = held.transform->rotation;
    }
    if (held.transform) {
        world.store.insert(*entity, Transform{held.transform->position, *rotation});
    }
    if (held.state) world.store.insert(*entity, *held.state);
    if (Vehicle* v = world.store.get_mut<Vehicle>(*entity)) {
        v->speed = held.speed;
        v->boost_left = held.boost_left;
    }
    // Read back from the store after the inserts, so the body follows the pose just written, or
    // the existing one if no transform was held.
    const Transform* t = world.store.get<Transform>(*entity);
    const VehicleBody* body = world.store.get<VehicleBody>(*entity);
    if (t && body && world.physics && finite(t->position)) {
        world.physics->set_body_pose(body->body, t->position, t->rotation);
    }
}

}  // namespace morva::world::vehicle
