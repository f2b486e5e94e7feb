/*
 * Works out what one interact press would do for a player and turns that answer into prompt text.
 * interact_vehicle_target walks a fixed list of candidates and returns the first usable one,
 * asking choose_seat about vehicles and spawner_use about pads. vehicle_seat_label runs that same
 * search and only words its result, so prompt and target follow one set of rules. Both take the
 * world as const and keep no state between calls.
 */
#include "morva/morva-blocks/blocks/vehicles/live/seats/targets.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/vehicles/live/components.h"
#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-blocks/blocks/vehicles/reads/vehicles_context.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/players/freeze.h"
#include "morva/morva-world/queries/aimed.h"
#include "morva/morva-world/queries/world_walks.h"
#include "morva/morva-world/registry/engine_kinds.h"
#include "morva/morva-world/vehicles/vehicle_lookups.h"

namespace morva::world::vehicle {

namespace {

// The ids within reach of the point, nearest first (equal distances by id).
std::vector<ScriptId> nearby(const World& world, const std::vector<ScriptId>& ids, Vec3 point,
                             std::optional<std::pair<float, ScriptId>> (*step)(ReachWalk&)) {
    std::vector<std::pair<float, ScriptId>> near;
    ReachWalk walk{{&world, ids}, point};
    while (auto next = step(walk)) near.push_back(*next);
    // Pairs compare by distance, then by id, so a tie does not depend on the order the walk
    // returned them in.
    std::ranges::sort(near);
    std::vector<ScriptId> out;
    for (const auto& [d, id] : near) out.push_back(id);
    return out;
}

// The alternative is tested first because std::get throws when the variant holds a seat number.
bool full(const SeatChoice& choice) {
    return std::holds_alternative<SeatRefusal>(choice) &&
           std::get<SeatRefusal>(choice) == SeatRefusal::full;
}

}  // namespace

VehicleTarget interact_vehicle_target(const World& world, ScriptId player) {
    // This runs before the seat test, so a frozen player gets no target even while seated.
    if (!component_of<PlayerBody>(world, player) || is_frozen(world, player)) return NoTarget{};
    if (component_of<Seat>(world, player)) return SeatedTarget{};
    const auto aimed = aimed_entity(world, player, vehicle_aim_reach);
    if (aimed && component_of<Vehicle>(world, *aimed)) {
        SeatChoice choice = choose_seat(world, player, *aimed, std::nullopt);
        // Only a full vehicle is passed over. A locked one is returned with its refusal and ends
        // the search, even with a free vehicle close by.
        if (!full(choice)) return VehicleTargetOf{*aimed, choice};
    }
    const Transform* own = component_of<Transform>(world, player);
    const Vec3 at = own ? own->position : Vec3{};
    if (own) {
        for (ScriptId id : nearby(world, ids_with_vehicle(world), at, next_vehicle_in_reach)) {
            SeatChoice choice = choose_seat(world, player, id, std::nullopt);
            if (!full(choice)) return VehicleTargetOf{id, choice};
        }
    }
    // The earlier aim result is used again here, after the nearby vehicles, so a vehicle in reach
    // wins over a pad the player looks at.
    if (aimed && component_of<VehicleSpawner>(world, *aimed)) {
        const std::uint8_t use = spawner_use(world, player, *aimed);
        // A use of 2 skips the pad, 1 allows it, and anything else still returns it, but as
        // refused.
        if (use != 2) return SpawnerTarget{*aimed, use == 1};
    }
    if (own) {
        for (ScriptId id : nearby(world, ids_with_vehicle_spawner(world), at, next_part_in_reach)) {
            const std::uint8_t use = spawner_use(world, player, id);
            if (use != 2) return SpawnerTarget{id, use == 1};
        }
    }
    return NoTarget{};
}

std::optional<std::string> vehicle_seat_label(const World& world, ScriptId player) {
    if (!blocks::vehicles_context(world)) return std::nullopt;
    const VehicleTarget target = interact_vehicle_target(world, player);
    if (std::holds_alternative<SeatedTarget>(target)) return "Exit";
    if (const auto* v = std::get_if<VehicleTargetOf>(&target)) {
        const auto* seat = std::get_if<std::uint8_t>(&v->choice);
        // Full vehicles never become a target, so a choice without a seat number is worded as
        // locked.
        if (!seat) return "Locked";
        if (*seat != 1) return "Ride";
        auto kind = vehicle_kind_id(world, v->vehicle);
        if (!kind) return std::nullopt;
        return "Drive " + vehicle_def_name(world, *kind);
    }
    if (const auto* s = std::get_if<SpawnerTarget>(&target)) {
        if (!s->allowed) return "Locked";
        auto kind = vehicle_kind_id(world, s->spawner);
        if (!kind) return std::nullopt;
        return "Get " + vehicle_def_name(world, *kind);
    }
    return std::nullopt;
}

}  // namespace morva::world::vehicle
