/*
 * Advances scripted steps tick by tick, writing straight to the walkers' `Transform`. `move_walks`
 * turns the pace into a distance in tiles, runs `move_walk` on a copy of the queued orders and
 * stores back those with something left to do. Between ticks an order carries its own state:
 * `path` holds the steps not yet begun, `moving` and `target` the one under way. New steps are
 * taken from `path` only while `moving` is false.
 */
#include "morva/morva-kit-rpg/walk/scripted_walks.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-blocks/blocks/transform/transform_block.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/world/event_copies.h"
#include "morva/morva-kit-rpg/world/event_lookups.h"
#include "morva/morva-kit-rpg/world/tile_maps.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::kit_rpg {
namespace {

using rpg::StepDir;

/// A step finishes on the centre when what is left is at most the tick's move and this (m).
constexpr float arrival_slack = 0.001f;

Tile offset_of(StepDir d) {
    switch (d) {
        case StepDir::Up:
            return {0, -1};
        case StepDir::Left:
            return {-1, 0};
        case StepDir::Right:
            return {1, 0};
        default:
            return {0, 1};
    }
}

/// The facing a step turns to (the step codes and the facings count alike).
std::uint8_t facing_of(StepDir d) { return static_cast<std::uint8_t>(d); }

float toward(float from, float to, float step) {
    const float gap = to - from;
    return from + std::copysign(std::min(step, std::fabs(gap)), gap);
}

/// One walk's tick; false when the walk is over or can go on no more.
bool move_walk(world::World& world, WalkOrder& walk, world::KindIndex transform, float step) {
    const TileMaps* maps = world_maps(world);
    const auto phase = world::phase_of(world, walk.walker);
    const auto index = maps && phase ? map_index_of(*maps, phase->map) : std::nullopt;
    const auto [joined, owner] = world::is_player(world, walk.owner);
    std::optional<schema::ValueList> spare;
    const schema::ValueList* held =
        world::component_values_or_copy(world, walk.walker, transform, spare);
    if (!index || !joined || !held) return false;
    blocks::TransformRecord pose = blocks::read_record<blocks::TransformRecord>(*held);
    const PlacedMap& placed = maps->maps[*index];
    const float oz = copy_row_start(placed, phase->slot);
    schema::Vec3 at = pose.position;
    float lx = at.x - placed.ox;
    float ly = at.z - oz;
    const Tile here{saturated_tile(std::floor(lx)), saturated_tile(std::floor(ly))};

    // Closed steps are used up within one tick, each still setting the yaw: with a wall on the
    // right, the path right, down starts downwards at once. Tiles are tested only here, so one
    // that closes later does not stop a step under way.
    bool turned = false;
    while (!walk.moving && !walk.path.empty()) {
        const StepDir d = walk.path.front();
        walk.path.erase(walk.path.begin());
        pose.yaw = facing_yaw(facing_of(d));
        turned = true;
        const Tile off = offset_of(d);
        const Tile target{here.first + off.first, here.second + off.second};
        if (tile_walkable(world, phase->map, owner, phase->slot, target.first, target.second)) {
            walk.target = target;
            walk.moving = true;
        }
    }
    if (!walk.moving) {
        // No open step was found: only the last yaw is written, and the position stays.
        if (turned)
            world::set_component(world, walk.walker, transform, blocks::record_values(pose));
        return false;
    }
    const float cx = static_cast<float>(walk.target.first) + 0.5f;
    const float cy = static_cast<float>(walk.target.second) + 0.5f;
    // Both gaps count, since a walker may start off centre on either axis. With a step of 1/6 the
    // sixth tick has about 1/6 left and snaps to the centre; the slack keeps rounding from costing
    // a seventh.
    const bool done = std::fabs(cx - lx) + std::fabs(cy - ly) <= step + arrival_slack;
    if (done) {
        lx = cx;
        ly = cy;
    } else {
        lx = toward(lx, cx, step);
        ly = toward(ly, cy, step);
    }
    at.x = placed.ox + lx;
    at.z = oz + ly;
    pose.position = at;
    world::set_component(world, walk.walker, transform, blocks::record_values(pose));
    walk.moving = !done;
    return walk.moving || !walk.path.empty();
}

}  // namespace

void move_walks(world::World& world) {
    const KitPlayerState* state = kit_state(world);
    if (!state || state->walks.empty() || !rpg_maps_loaded(world)) return;
    const GridMovement movement = rpg_grid_movement(world);
    // The lower bound keeps the division below finite. At 30 ticks a second and 0.2 s a step,
    // `step` is 1/6 tile.
    const float seconds = movement.grid ? std::max(movement.step_seconds, 0.01f) : 0.2f;
    const float rate = static_cast<float>(std::max<std::uint32_t>(world.tick_hz, 1));
    const float step = 1.0f / (rate * seconds);
    const auto transform = world::kind_of(world, &RpgContext::transform);

    std::vector<WalkOrder> walks = state->walks;
    std::vector<WalkOrder> kept;
    for (WalkOrder& walk : walks) {
        // Without the transform kind every order is dropped.
        if (transform && move_walk(world, walk, *transform, step)) kept.push_back(std::move(walk));
    }
    kit_state_mut(world).walks = std::move(kept);
}

}  // namespace morva::kit_rpg
