/*
 * Moves people on foot out of the way of vehicles that are rolling. It collects the unseated
 * walkers once, then tests each against a box around every listed vehicle that is fast enough, in
 * that vehicle's heading frame. Those inside are teleported to the nearer side and given a push
 * outward and along the vehicle's motion.
 */
#include <cmath>

#include "morva/morva-blocks/blocks/vehicles/live/system/system.h"
#include "morva/morva-blocks/blocks/vehicles/reads/vehicles_context.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/characters/move_effects_read.h"
#include "morva/morva-world/queries/world_walks.h"
#include "morva/morva-world/registry/engine_kinds.h"
#include "morva/morva-world/registry/holder_walk.h"

namespace morva::world::vehicle {

namespace {

constexpr float least_speed = 1.0f;
// Widens the vehicle's box on each axis, and is used both for the test and for the place the
// walker is put.
constexpr float margin = 0.4f;
constexpr float reach_up = 0.5f;
// Puts the walker just past the edge of the tested box, so the same box does not catch it again.
constexpr float beyond = 0.1f;
constexpr float shove = 3.0f;
constexpr float carried = 0.5f;

bool pushing_on(const World& world) {
    return blocks::vehicles_settings(world).collide_players == 0;
}

}  // namespace

void push_walkers(World& world) { push_walkers(world, ids_with_vehicle(world)); }

void push_walkers(World& world, std::span<const ScriptId> vehicles) {
    if (vehicles.empty() || !pushing_on(world)) return;
    VehiclesScratch& scratch = vehicles_scratch(world);
    std::vector<ScriptId>& holders = scratch.holders;
    std::vector<std::pair<ScriptId, Vec3>>& walkers = scratch.walkers;
    holders.clear();
    walkers.clear();
    HolderWalk holder = holder_walk<PlayerBody>(world);
    while (auto id = next_query_id(holder)) holders.push_back(*id);
    std::ranges::sort(holders);
    IdListWalk walk{&world, holders};
    while (auto next = next_unseated_body(walk)) walkers.emplace_back(next->first, next->second);
    if (walkers.empty()) return;
    for (ScriptId id : vehicles) {
        const Transform* transform = component_of<Transform>(world, id);
        const VehicleBody* body = component_of<VehicleBody>(world, id);
        const VehicleState* state = component_of<VehicleState>(world, id);
        if (!transform || !body || !state) continue;
        const float vx = state->velocity.x, vz = state->velocity.z;
        // Only horizontal speed counts. Written as a negation so that a NaN speed is skipped too.
        if (!(std::sqrt(vx * vx + vz * vz) >= least_speed)) continue;
        const Vec3 p = transform->position;
        const BodyFit fit = body->fit;
        const Quat turn = rotation::heading_rotation(state->heading);
        // Undoes the heading only; pitch and roll do not tilt the box.
        const Quat back = rotation::heading_rotation(-state->heading);
        for (const auto& [walker, at] : walkers) {
            const Vec3 local = rotation::rotate_vector(back, {at.x - p.x, at.y - p.y, at.z - p.z});
            if (!(std::fabs(local.z) <= fit.half_length + margin &&
                  std::fabs(local.y) <= fit.half_height + margin + reach_up &&
                  std::fabs(local.x) <= fit.half_width + margin)) {
                continue;
            }
            // A walker exactly on the centre line goes to the right. With `half_width` 1, one at
            // -0.3 is moved to -1.5, keeping its height and its place along the vehicle.
            const float side = local.x < 0.0f ? -1.0f : 1.0f;
            const Vec3 offset = rotation::rotate_vector(
                turn, {side * (fit.half_width + margin + beyond), local.y, local.z});
            teleport_player(world, walker, {p.x + offset.x, p.y + offset.y, p.z + offset.z});
            const Vec3 lateral = rotation::rotate_vector(turn, {side, 0, 0});
            // 3 m/s sideways plus half the vehicle's velocity: a vehicle at 10 m/s adds 5 along
            // its path.
            push_player(world, walker,
                        {shove * lateral.x + carried * vx, shove * lateral.y,
                         shove * lateral.z + carried * vz});
        }
    }
}

}  // namespace morva::world::vehicle
