/*
 * Turns interact presses into seat changes and spawned vehicles. answer_interact_presses collects
 * the players from the event list, then asks for each one's target and leaves a seat, takes a
 * seat, uses a spawner pad or reports a refusal. use_spawner runs all of its own checks before it
 * gives up the player's earlier vehicles, then spawns the new one and seats the player as driver.
 */
#include <cmath>

#include "morva/morva-blocks/blocks/vehicles/live/life.h"
#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-blocks/blocks/vehicles/live/seats/seats.h"
#include "morva/morva-blocks/blocks/vehicles/live/system/system.h"
#include "morva/morva-blocks/blocks/vehicles/live/seats/targets.h"
#include "morva/morva-blocks/runtime/presses/action_presses.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/registry/engine_kinds.h"

namespace morva::world::vehicle {

namespace {

// Whether every rider of the vehicle is the player (or it has none).
bool only_ridden_by(const World& world, ScriptId vehicle, ScriptId player) {
    for (const Rider& rider : vehicle_riders(world, vehicle)) {
        if (rider.id != player) return false;
    }
    return true;
}

void use_spawner(World& world, ScriptId player, ScriptId pad) {
    const VehicleSpawner* spawner = component_of<VehicleSpawner>(world, pad);
    const Transform* pose = component_of<Transform>(world, pad);
    if (!spawner || !pose) return;
    const Part* part = component_of<Part>(world, pad);
    // Half the pad's height, as its position is its centre; a pad without a Part counts as flat.
    const float h = part ? std::fabs(part->size.y) / 2.0f : 0.0f;
    const auto def = vehicle_def(world, spawner->kind);
    if (!def) return;
    // The lock setting, yaw and spawn point are copied out here, so the component pointers above
    // are not read again once vehicles are despawned and spawned below.
    const bool owner_only = spawner->owner_only;
    const float yaw = rotation::rotation_yaw(pose->rotation);
    const BodyFit fit = fit_vehicle_body(world, *def);
    // With a pad at y 0 and 1 m high, half height 0.7 and clearance 0.3, the vehicle starts at 0.5
    // + 0.7 + 0.3 + 0.1 = 1.6.
    const Vec3 at{pose->position.x, pose->position.y + h + fit.half_height + fit.clearance + 0.1f,
                  pose->position.z};

    std::vector<ScriptId> owned, replaced;
    for (ScriptId id : ids_with_vehicle(world)) {
        const Vehicle* v = component_of<Vehicle>(world, id);
        if (v && v->owner == player) {
            owned.push_back(id);
            // A vehicle of the player's that carries someone else is owned but not replaced, so it
            // still counts toward the limit and can block the pad.
            if (only_ridden_by(world, id, player)) replaced.push_back(id);
        }
    }
    auto replacing = [&](ScriptId id) { return std::ranges::find(replaced, id) != replaced.end(); };
    for (ScriptId id : ids_with_vehicle(world)) {
        if (replacing(id)) continue;
        const Transform* t = component_of<Transform>(world, id);
        const VehicleBody* b = component_of<VehicleBody>(world, id);
        if (!t || !b) continue;
        // Both vehicles are treated as circles seen from above, with the mean of half width and
        // half length as radius. Two of 1 by 2 need 3 m between centres; height plays no part.
        const float reach = (b->fit.half_width + b->fit.half_length) / 2.0f +
                            (fit.half_width + fit.half_length) / 2.0f;
        if (std::hypot(t->position.x - at.x, t->position.z - at.z) < reach) {
            emit_vehicle_refused(world, player, pad, "blocked");
            return;
        }
    }
    // The limit is checked before anything of the player's is given up, so that a full world
    // leaves the player's vehicles as they were.
    const auto count = static_cast<std::int64_t>(ids_with_vehicle(world).size()) -
                       static_cast<std::int64_t>(replaced.size());
    if (count >= max_vehicles(world)) {
        emit_vehicle_refused(world, player, pad, "full");
        return;
    }
    for (ScriptId id : owned) {
        if (replacing(id)) {
            despawn_vehicle(world, id);
        } else if (auto e = entity_by_id(world, id)) {
            if (Vehicle* v = world.store.get_mut<Vehicle>(*e)) {
                // Others are riding this one, so it stays in the world for them, without an owner
                // and unlocked.
                v->owner.reset();
                v->locked = false;
            }
        }
    }
    const auto made = spawn_vehicle(world, def->id, at, yaw, player);
    if (!made) {
        emit_vehicle_refused(world, player, pad, "full");
        return;
    }
    if (owner_only) {
        if (auto e = entity_by_id(world, *made)) {
            // The lock can be set before seating because choose_seat lets a vehicle's owner
            // through.
            if (Vehicle* v = world.store.get_mut<Vehicle>(*e)) v->locked = true;
        }
    }
    seat_player(world, player, *made, 1);
}

}  // namespace

void answer_interact_presses(World& world) {
    std::vector<ScriptId>& pressers = vehicles_scratch(world).pressers;
    // The list is reused between calls, so it must be emptied first. Collecting all pressers
    // before answering any keeps seat changes and spawns out of the walk over the events.
    pressers.clear();
    for (const BlockEvent& e : world.events) {
        // The payload check must come before front(), which needs at least one element.
        if (!blocks::is_engine_press(e, interact_press) || e.payload.empty()) continue;
        const schema::EntityRef* who = e.payload.front().as_entity();
        if (who && who->id) pressers.push_back(*who->id);
    }
    for (ScriptId player : pressers) {
        // Looked up inside the loop, so each player's target reflects what the earlier ones did,
        // such as taking the last free seat.
        const VehicleTarget target = interact_vehicle_target(world, player);
        if (std::holds_alternative<SeatedTarget>(target)) {
            exit_vehicle(world, player);
        } else if (const auto* v = std::get_if<VehicleTargetOf>(&target)) {
            // The choice holds either a seat number or the reason why none can be had.
            if (const auto* seat = std::get_if<std::uint8_t>(&v->choice)) {
                seat_player(world, player, v->vehicle, *seat);
            } else {
                emit_vehicle_refused(world, player, v->vehicle,
                                     seat_refusal_name(std::get<SeatRefusal>(v->choice)));
            }
        } else if (const auto* s = std::get_if<SpawnerTarget>(&target)) {
            if (!s->allowed) {
                emit_vehicle_refused(world, player, s->spawner, "not_owned");
            } else {
                use_spawner(world, player, s->spawner);
            }
        }
    }
}

}  // namespace morva::world::vehicle
