/*
 * Turns a vehicle's computed motion into stored components and body poses, then moves its riders
 * with it. The commit checks the values first, writes the components, poses the body and finally
 * calls the rider placement, which reads the stored position and angles back from the world. The
 * rider placement asks the seat layout for an offset in the vehicle's frame and rotates it by the
 * vehicle's full tilt.
 */
#include "morva/morva-blocks/blocks/vehicles/live/driving/commit.h"

#include <cmath>
#include <vector>

#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/characters/components.h"

namespace morva::world::vehicle {

namespace {

// The riders `place_riders` carries, kept from tick to tick (a world resource, which stays where
// it is while components come and go), so that carrying them allocates nothing.
struct RiderRoom {
    std::vector<Rider> riders;
};

// One NaN stored here would come back as the next drive tick's input, so the angles, charge and
// stuck timer are tested along with the velocity.
bool finite_state(const VehicleState& s) {
    return finite(s.velocity) && std::isfinite(s.heading) && std::isfinite(s.pitch) &&
           std::isfinite(s.roll) && std::isfinite(s.charge) && std::isfinite(s.stuck);
}

}  // namespace

// Slots count from 0, two to a row, even slots on the negative x side. Slots above 7 have no mark
// to look up and take the default layout.
Vec3 seat_offset(const BodyFit& fit, std::uint8_t seats, std::uint8_t slot) {
    if (slot <= 7 && fit.seats[slot].marked) return fit.seats[slot].position;
    const blocks::ModelMeasures& m = blocks::model_measures(fit.model);
    const int count = std::max<int>(seats, 1);
    // Half the seats, rounded up: 5 seats give 5 - 2 = 3 rows.
    const int rows = count - count / 2;
    const int row = slot / 2;
    float side = 0.0f;
    if (seats != 1) side = slot % 2 == 0 ? -m.seat_side : m.seat_side;
    float along = 0.0f;
    if (fit.model == VehicleModel::truck) {
        along = static_cast<float>(row) * 0.9f - 0.75f * m.half_length;
    } else if (rows >= 2) {
        // Rows are spread evenly about the centre, the first at negative z, which is forward. With
        // 4 seats and a half length of 2 m, the span is min(2, 2.4) = 2, so the rows sit at -1 and
        // +1. At least two rows here keeps the divisor above zero.
        const float span = std::min(static_cast<float>(rows), 1.2f * m.half_length);
        along = static_cast<float>(row) * span / static_cast<float>(rows - 1) - span / 2.0f;
    }
    return Vec3{side, m.seat_height + fit.seat_lift, along};
}

void commit_vehicle_motion(World& world, ScriptId vehicle, Vec3 position, VehicleState state,
                           Vehicle record) {
    auto entity = entity_by_id(world, vehicle);
    if (!entity) return;
    if (!finite(position) || !finite_state(state) || !std::isfinite(record.speed) ||
        !std::isfinite(record.boost_left)) {
        // Refused: the vehicle stays where it was and stops.
        const Transform* held = world.store.get<Transform>(*entity);
        const VehicleState* old = world.store.get<VehicleState>(*entity);
        // The last stored place and angles are kept if they are finite themselves; otherwise the
        // origin and a default state stand in, so what gets written is finite either way.
        position = held && finite(held->position) ? held->position : Vec3{};
        state = old && finite_state(*old) ? *old : VehicleState{};
        state.velocity = Vec3{};
        record.speed = 0.0f;
        if (!std::isfinite(record.boost_left)) record.boost_left = 0.0f;
    }
    const Quat q = vehicle_rotation(state.heading, state.pitch, state.roll);
    world.store.insert(*entity, Transform{position, q});
    world.store.insert(*entity, state);
    world.store.insert(*entity, std::move(record));
    if (const VehicleBody* body = world.store.get<VehicleBody>(*entity); body && world.physics) {
        if (world.mirror) {
            world.physics->set_body_pose(body->body, position, q);
        } else {
            world.physics->set_next_pose(body->body, position, q);
        }
    }
    // Comes last because it reads back the Transform and VehicleState inserted above.
    place_riders(world, vehicle);
}

void place_riders(World& world, ScriptId vehicle) {
    auto entity = entity_by_id(world, vehicle);
    if (!entity) return;
    const Transform* transform = world.store.get<Transform>(*entity);
    const VehicleBody* body = world.store.get<VehicleBody>(*entity);
    if (!transform || !body) return;
    std::vector<Rider>& riders = world.store.resource_or_insert<RiderRoom>().riders;
    vehicle_riders_into(world, vehicle, riders);
    if (riders.empty()) return;
    // Position, fit and rotation are copied out before the loop, whose inserts could move the
    // components these pointers refer to.
    const Vec3 p = transform->position;
    const BodyFit fit = body->fit;
    Quat q = transform->rotation;
    float heading = rotation::rotation_yaw(transform->rotation);
    if (const VehicleState* state = world.store.get<VehicleState>(*entity)) {
        // The state's angles take precedence; the rotation and yaw of the Transform serve only a
        // vehicle without a VehicleState.
        q = vehicle_rotation(state->heading, state->pitch, state->roll);
        heading = state->heading;
    }
    const Quat facing = rotation::heading_rotation(std::isfinite(heading) ? heading : 0.0f);
    const std::uint8_t seats = vehicle_seats(world, vehicle);
    for (const Rider& rider : riders) {
        auto rider_entity = entity_by_id(world, rider.id);
        if (!rider_entity) continue;
        // Seat indices start at 1, so index 3 becomes slot 2; index 0 shares slot 0 instead of
        // wrapping around.
        const std::uint8_t slot = rider.seat.index == 0 ? 0 : rider.seat.index - 1;
        const Vec3 offset = rotation::rotate_vector(q, seat_offset(fit, seats, slot));
        const Vec3 place{p.x + offset.x, p.y + offset.y, p.z + offset.z};
        if (!finite(place)) continue;
        // The seat place follows pitch and roll, but the rider's own rotation takes the heading
        // alone and stays upright.
        world.store.insert(*rider_entity, Transform{place, facing});
        if (const PlayerBody* held = world.store.get<PlayerBody>(*rider_entity)) {
            PlayerBody moved = *held;
            moved.position = place;
            // Clears the fall speed, so none is carried over from before this placement.
            moved.vertical_speed = 0.0f;
            world.store.insert(*rider_entity, moved);
            if (world.physics) world.physics->set_body_pose(moved.body, place, Quat{});
        }
    }
}

}  // namespace morva::world::vehicle
