/*
 * Steps vehicles that nobody has driven this tick with a neutral control, and stops doing so once
 * a step changes nothing. A snapshot before and after the step decides this; if both match, a
 * `Resting` component keeps the snapshot with the body counter and the tick. On later ticks the
 * vehicle is skipped as long as it is unoccupied, still matches that snapshot and has had no
 * disturbance nearby. Otherwise it is stepped and judged again.
 */
#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/vehicles/live/driving/drive.h"
#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-blocks/blocks/vehicles/live/system/system.h"
#include "morva/morva-world/registry/engine_kinds.h"
#include "morva/morva-world/registry/holder_walk.h"
#include "morva/morva-world/scene/driven.h"

namespace morva::world::vehicle {

namespace {

// Compared without tolerance, so a vehicle that still creeps is not taken as resting. A new field
// that the step can change has to be added here, or its changes would go unnoticed.
bool same_state(const VehicleState& a, const VehicleState& b) {
    return a.velocity == b.velocity && a.heading == b.heading && a.pitch == b.pitch &&
           a.roll == b.roll && a.charge == b.charge && a.stuck == b.stuck &&
           a.grounded == b.grounded;
}

bool same_tuning(const VehicleTuning& a, const VehicleTuning& b) {
    return a.max_speed == b.max_speed && a.accel == b.accel && a.brake == b.brake &&
           a.turn == b.turn && a.grip == b.grip && a.boost == b.boost && a.mass == b.mass;
}

// The vehicles some rider's Seat names, ascending without repeats, into `out`.
const std::vector<ScriptId>& occupied_vehicles(const World& world, std::vector<ScriptId>& out) {
    out.clear();
    HolderWalk walk = holder_walk<Seat>(world);
    while (const auto rider = next_query_id(walk)) {
        const auto entity = entity_by_id(world, *rider);
        const Seat* seat = entity ? world.store.get<Seat>(*entity) : nullptr;
        const auto vehicle = seat ? entity_by_id(world, seat->vehicle) : std::nullopt;
        // A seat that names a missing entity, or one that is not a vehicle, is ignored.
        if (vehicle && world.store.get<Vehicle>(*vehicle)) out.push_back(seat->vehicle);
    }
    // Two riders in one vehicle list it twice. Sorting brings the repeats together for `unique`
    // and gives the order that the binary search in `step_idle_vehicles` relies on.
    std::ranges::sort(out);
    out.erase(std::ranges::unique(out).begin(), out.end());
    return out;
}

}  // namespace

bool same_snapshot(const VehicleSnapshot& a, const VehicleSnapshot& b) {
    // Presence is compared first, so the dereferences below only happen when both sides hold a
    // value.
    if (a.tuning.has_value() != b.tuning.has_value()) return false;
    if (a.tuning && !same_tuning(*a.tuning, *b.tuning)) return false;
    if (a.bump.has_value() != b.bump.has_value()) return false;
    if (a.bump && !(*a.bump == *b.bump)) return false;
    return a.rotation == b.rotation && a.position == b.position && a.kind == b.kind &&
           a.driver == b.driver && a.owner == b.owner && a.speed == b.speed &&
           a.boost_left == b.boost_left && a.locked == b.locked && a.lights == b.lights &&
           same_state(a.state, b.state);
}

std::optional<VehicleSnapshot> vehicle_snapshot(const World& world, ScriptId vehicle) {
    auto entity = entity_by_id(world, vehicle);
    if (!entity) return std::nullopt;
    const Transform* transform = world.store.get<Transform>(*entity);
    const VehicleState* state = world.store.get<VehicleState>(*entity);
    const Vehicle* record = world.store.get<Vehicle>(*entity);
    if (!transform || !state || !record) return std::nullopt;
    VehicleSnapshot s;
    // Tuning and bump are optional: a vehicle without them still has a snapshot, and gaining or
    // losing one makes the snapshots differ.
    if (const VehicleTuning* tuning = world.store.get<VehicleTuning>(*entity)) s.tuning = *tuning;
    s.rotation = transform->rotation;
    s.position = transform->position;
    s.kind = record->kind;
    s.driver = record->driver;
    s.owner = record->owner;
    s.speed = record->speed;
    s.boost_left = record->boost_left;
    s.locked = record->locked;
    s.lights = record->lights;
    if (const Bump* bump = world.store.get<Bump>(*entity)) s.bump = bump->impact;
    s.state = *state;
    return s;
}

void step_idle_vehicles(World& world) { step_idle_vehicles(world, ids_with_vehicle(world)); }

void step_idle_vehicles(World& world, std::span<const ScriptId> vehicles) {
    const std::vector<ScriptId>& occupied =
        occupied_vehicles(world, vehicles_scratch(world).occupied);
    for (ScriptId id : vehicles) {
        auto entity = entity_by_id(world, id);
        if (!entity) continue;
        const VehicleBody* body = world.store.get<VehicleBody>(*entity);
        // Already driven this tick, for example by the autopilot, so a neutral step now would be a
        // second one.
        if (body && body->stepped_at == world.tick) continue;
        const Resting* resting = world.store.get<Resting>(*entity);
        // An occupied vehicle is always stepped, even if nothing about it has changed.
        if (resting && body && !std::ranges::binary_search(occupied, id)) {
            const BodyFit& fit = body->fit;
            // Half the diagonal of the body plus 3 m. Half extents of 1, 0.5 and 2 give about 5.3
            // m.
            const float radius =
                std::sqrt(fit.half_width * fit.half_width + fit.half_height * fit.half_height +
                          fit.half_length * fit.half_length) +
                3.0f;
            const auto now = vehicle_snapshot(world, id);
            // The snapshot catches changes to the vehicle itself, such as a new position or
            // tuning; the second check covers its surroundings and runs only when the first one
            // holds.
            if (now && same_snapshot(*now, resting->snapshot) &&
                scene::rest_undisturbed(world, resting->body_revision, resting->tick,
                                        resting->snapshot.position, radius)) {
                continue;
            }
        }
        auto before = vehicle_snapshot(world, id);
        const std::size_t queued = world.events.size();
        drive_vehicle(world, id, VehicleControl{});
        // A step that queued events is not idle even if the state came out equal. Resting would
        // skip later steps and the events they raise.
        if (world.events.size() != queued) before.reset();
        const auto after = vehicle_snapshot(world, id);
        // Looked up again because the entity is used after the drive call, and an id that no
        // longer resolves is skipped.
        auto again = entity_by_id(world, id);
        if (!again) continue;
        if (before && after && same_snapshot(*before, *after)) {
            // The counter and tick are taken after the step, as the starting point for the next
            // `rest_undisturbed` check.
            world.store.insert(*again, Resting{*before, world.body_changes, world.tick});
        } else {
            // Drops an outdated rest record, so the vehicle must pass a full unchanged step before
            // it is skipped again.
            world.store.remove<Resting>(*again);
        }
    }
}

}  // namespace morva::world::vehicle
