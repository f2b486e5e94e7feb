/*
 * Chooses seats and moves players into and out of them. seat_player asks choose_seat first and
 * changes nothing on a refusal; otherwise it leaves any old seat through exit_vehicle, writes the
 * new Seat, stops the player's motion and places the riders. exit_vehicle looks for a free
 * standing spot around the vehicle before it clears the seat and teleports the player there.
 */
#include "morva/morva-blocks/blocks/vehicles/live/seats/seats.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/vehicles/live/driving/commit.h"
#include "morva/morva-blocks/blocks/vehicles/live/driving/probes.h"
#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-blocks/blocks/vehicles/reads/vehicles_context.h"
#include "morva/morva-blocks/blocks/vehicles/vehicle_records.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/move_queries.h"
#include "morva/morva-world/queries/body_index.h"
#include "morva/morva-world/queries/world_ops.h"

namespace morva::world::vehicle {

const char* seat_refusal_name(SeatRefusal refusal) {
    switch (refusal) {
        case SeatRefusal::locked:
            return "locked";
        case SeatRefusal::taken:
            return "taken";
        // Shares its answer with any value outside the enum, so the function always returns a
        // name.
        case SeatRefusal::full:
            break;
    }
    return "full";
}

SeatChoice choose_seat(const World& world, ScriptId player, ScriptId vehicle,
                       std::optional<std::uint8_t> requested) {
    const Vehicle* v = component_of<Vehicle>(world, vehicle);
    if (!v) return SeatRefusal::full;
    // A locked vehicle without an owner refuses everyone, as an empty owner equals no player.
    if (v->locked && v->owner != player) return SeatRefusal::locked;
    const std::uint8_t seats = vehicle_seats(world, vehicle);
    std::vector<std::uint8_t> taken;
    // The asking player's own seat is in the list too, so a rider who requests the seat they hold
    // gets taken.
    for (const Rider& rider : vehicle_riders(world, vehicle)) taken.push_back(rider.seat.index);
    auto is_taken = [&](std::uint8_t i) { return std::ranges::find(taken, i) != taken.end(); };
    if (requested) {
        if (*requested < 1 || *requested > seats) return SeatRefusal::full;
        if (is_taken(*requested)) return SeatRefusal::taken;
        return *requested;
    }
    // The lowest free number wins, which offers the driver's seat first: with 4 seats and 1 and 3
    // taken, the result is 2.
    for (std::uint8_t i = 1; i <= seats; ++i) {
        if (!is_taken(i)) return i;
    }
    return SeatRefusal::full;
}

bool seat_player(World& world, ScriptId player, ScriptId vehicle,
                 std::optional<std::uint8_t> requested) {
    const SeatChoice choice = choose_seat(world, player, vehicle, requested);
    if (!std::holds_alternative<std::uint8_t>(choice)) return false;
    const std::uint8_t index = std::get<std::uint8_t>(choice);
    // Leaving comes after the choice, so a player whose request is refused stays in the old seat.
    if (component_of<Seat>(world, player)) exit_vehicle(world, player);
    auto entity = entity_by_id(world, player);
    if (!entity) return false;
    world.store.insert(*entity, Seat{vehicle, index});
    if (const Motion* held = world.store.get<Motion>(*entity)) {
        Motion motion = *held;
        // Clears the speeds the player had on foot or on a moving platform, so they are not still
        // stored when the player gets out again.
        motion.velocity = {};
        motion.platform_velocity = {};
        motion.platform_swing = {};
        motion.platform_turn = 0.0f;
        world.store.insert(*entity, motion);
    }
    if (index == 1) set_vehicle_driver(world, vehicle, player);
    place_riders(world, vehicle);
    touch_entity_by_script_id(world, player);
    world::emit_event(world, &blocks::VehiclesContext::entered,
                      blocks::VehicleEntered{player, vehicle, index});
    return true;
}

bool exit_vehicle(World& world, ScriptId player) {
    const Seat* seat = component_of<Seat>(world, player);
    if (!seat) return false;
    const ScriptId vehicle = seat->vehicle;
    const Transform* transform = component_of<Transform>(world, vehicle);
    const VehicleBody* body = component_of<VehicleBody>(world, vehicle);
    // Without a pose or a body there is nothing to measure a spot from, so the seat is cleared and
    // the player is not moved.
    if (!transform || !body) {
        leave_vehicle_seat(world, player);
        return true;
    }
    const Vec3 p = transform->position;
    const BodyFit& fit = body->fit;
    const BodyHandle own = body->body;
    const float yaw = rotation::rotation_yaw(transform->rotation);
    const float side = fit.half_width + 0.7f, end = fit.half_length + 0.7f;
    // The ground under the vehicle plus 0.95 m: with p.y 1.0, half height 0.7 and clearance 0.3
    // the result is 0.95.
    const float height = p.y - fit.half_height - fit.clearance + 0.9f + 0.05f;
    const Quat turn = rotation::heading_rotation(yaw);
    // Tried in the order left, right, rear, front, and the first that passes is used.
    const Vec3 offsets[4] = {{-side, 0, 0}, {side, 0, 0}, {0, 0, end}, {0, 0, -end}};
    // The rays see only fixed parts other than this vehicle's body. Things that can move are left
    // to the overlap test.
    auto blocks_exit = [&world, own](BodyHandle b) {
        return b != own && is_fixed_part_body(world, b);
    };
    std::optional<Vec3> spot;
    if (world.physics && finite(p)) {
        for (const Vec3& offset : offsets) {
            const Vec3 o = rotation::rotate_vector(turn, offset);
            const Vec3 candidate{p.x + o.x, height, p.z + o.z};
            // At least 0.7 as long as the half sizes are not negative, so the divisions below do
            // not meet 0.
            const float reach = std::hypot(o.x, o.z);
            const Vec3 dir{o.x / reach, 0, o.z / reach};
            // A ray from the vehicle's centre to 0.4 m past the spot keeps the player from getting
            // out through a wall.
            if (world.physics->cast_ray_filtered(p, dir, reach + 0.4f, blocks_exit)) continue;
            const bool ground =
                world.physics->cast_ray_filtered(candidate, {0, -1, 0}, 1.6f, blocks_exit)
                    .has_value();
            // The spot needs a floor within 1.6 m below it or water at it, so nobody is set down
            // over a drop.
            if (!ground && !water_volume_at(world, candidate).found) continue;
            BodyFilter filter;
            // Other players do not block a spot, and neither does the vehicle itself, which is
            // skipped by id below.
            filter.players = false;
            const auto in_the_way =
                physics_overlap_ids(world, physics::CapsuleShape{0.45f, 0.35f}, candidate, filter);
            if (std::ranges::any_of(in_the_way, [&](ScriptId id) { return id != vehicle; })) {
                continue;
            }
            spot = candidate;
            break;
        }
    }
    // When all four spots fail, or there is no physics world, the player goes on top of the
    // vehicle. This is the last read of fit, which refers to the stored body, before the seat is
    // cleared.
    if (!spot) spot = Vec3{p.x, p.y + fit.half_height + 0.9f + 0.1f, p.z};
    leave_vehicle_seat(world, player);
    teleport_player(world, player, *spot);
    return true;
}

}  // namespace morva::world::vehicle
