/*
 * Copies vehicle and seat data into plain values for drawing and the HUD. Both functions need the
 * vehicle's VehicleBody, since sizes and seat offsets come from its fit, and answer none until it
 * exists. vehicle_status reads the vehicle's own components, while vehicle_drive_state starts from
 * a player's seat and follows it to the vehicle.
 */
#include "morva/morva-blocks/blocks/vehicles/live/status.h"

#include "morva/morva-blocks/blocks/vehicles/live/driving/commit.h"
#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-world/vehicles/vehicle_lookups.h"

namespace morva::world::vehicle {

std::optional<VehicleStatus> vehicle_status(const World& world, ScriptId vehicle) {
    auto entity = entity_by_id(world, vehicle);
    if (!entity) return std::nullopt;
    const Vehicle* record = world.store.get<Vehicle>(*entity);
    const VehicleBody* body = world.store.get<VehicleBody>(*entity);
    if (!record || !body) return std::nullopt;
    // State, tuning, bump and the kind's definition may all be absent. Each then leaves a neutral
    // value instead of failing the call.
    const VehicleState* state = world.store.get<VehicleState>(*entity);
    const VehicleTuning* tuning = world.store.get<VehicleTuning>(*entity);
    const Bump* bump = world.store.get<Bump>(*entity);
    const auto def = vehicle_def(world, record->kind);
    const BodyFit& fit = body->fit;
    VehicleStatus s;
    // A vehicle without tuning may boost. With tuning, a multiplier of exactly 1 still passes.
    s.can_boost = !tuning || tuning->boost >= 1.0f;
    s.charge = state ? state->charge : 0.0f;
    s.driver = record->driver;
    s.owner = record->owner;
    if (def) s.color = def->color;
    s.model_name = blocks::model_name(fit.model);
    s.has_model = fit.has_model;
    s.model_index = fit.model_index;
    s.half_width = fit.half_width;
    s.half_height = fit.half_height;
    s.half_length = fit.half_length;
    s.ride_height = ride_height(fit, body->is_boat);
    s.speed = record->speed;
    s.heading = state ? state->heading : 0.0f;
    s.bump = bump ? bump->impact : 0.0f;
    s.boosting = record->boost_left > 0.0f;
    s.locked = record->locked;
    s.crashing = s.bump > 8.0f;
    s.siren = def && def->siren;
    s.lights = record->lights;
    return s;
}

std::optional<SeatPlace> vehicle_drive_state(const World& world, ScriptId player) {
    const auto seat = seat_of(world, player);
    if (!seat) return std::nullopt;
    const VehicleBody* body = component_of<VehicleBody>(world, seat->vehicle);
    if (!body) return std::nullopt;
    // Seats count from 1 and slots from 0, so seat 2 becomes slot 1. Index 0 is kept at slot 0,
    // because subtracting would wrap to 255.
    const std::uint8_t slot = seat->index == 0 ? 0 : seat->index - 1;
    SeatPlace place;
    place.vehicle = seat->vehicle;
    place.offset = seat_offset(body->fit, vehicle_seats(world, seat->vehicle), slot);
    place.index = seat->index;
    place.is_driver = seat->index == 1;
    return place;
}

}  // namespace morva::world::vehicle
