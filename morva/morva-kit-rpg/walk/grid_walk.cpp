#include "morva/morva-kit-rpg/walk/grid_walk.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "morva/morva-blocks/blocks/maps/maps_records.h"
#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-kit-rpg/world/event_copies.h"
#include "morva/morva-kit-rpg/world/tile_maps.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/input/control_input.h"
#include "morva/morva-world/kits/kit_engine.h"
#include "morva/morva-world/players/freeze.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::kit_rpg {
namespace {

/// Within this of a tile centre (m) a coordinate is at the centre.
constexpr float centre_tolerance = 0.01f;
/// A step ends on the centre when what is left is at most the tick's move and this (m).
constexpr float arrival_slack = 0.001f;
/// The most a new step moves in the tick it starts before going on (m).
constexpr float start_nudge = 0.02f;
/// The least a new step moves: past the centre tolerance, so that the step is under way
/// however small the tick's budget (m).
constexpr float least_start = centre_tolerance + arrival_slack;
/// Below this stick magnitude the input takes no step.
constexpr float dead_zone = 0.3f;
/// The height of every player walking on the grid (m).
constexpr float grid_height = 0.91f;

struct Offset {
    std::int32_t x, y;
};

Offset offset_of(Facing f) {
    switch (f) {
        case 1:
            return {0, -1};
        case 2:
            return {-1, 0};
        case 3:
            return {1, 0};
        default:
            return {0, 1};
    }
}

/// The coordinate a facing walks along and its sign.
float& axis_of(WalkPlace& place, Facing f) { return f >= 2 ? place.u : place.v; }
float sign_of(Facing f) { return f == 0 || f == 3 ? 1.0f : -1.0f; }

/// The direction the input pushes from a centre: ties keep the current axis.
Facing pushed(Facing facing, float dx, float dz) {
    const bool sideways = facing >= 2;
    const bool horizontal =
        sideways ? std::fabs(dx) >= std::fabs(dz) : std::fabs(dx) > std::fabs(dz);
    if (horizontal) return dx > 0 ? 3 : 2;
    return dz > 0 ? 0 : 1;
}

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

/// `to` as a float, one representable step past `from` towards it when the rounding of a
/// large coordinate would keep it at `from`: a step under way always gets somewhere.
float moved(float from, double to) {
    const float out = static_cast<float>(to);
    if (out != from || static_cast<double>(from) == to) return out;
    return std::nextafter(from, to > from ? HUGE_VALF : -HUGE_VALF);
}

}  // namespace

Facing facing_of_yaw(float yaw) {
    constexpr float pi = std::numbers::pi_v<float>;
    if (!std::isfinite(yaw)) return 0;
    float w = std::fmod(yaw + pi, 2 * pi);
    if (w < 0) w += 2 * pi;
    w -= pi;
    if (std::fabs(w) <= pi / 4) return 0;
    if (std::fabs(w) >= 3 * pi / 4) return 1;
    return w > 0 ? 3 : 2;
}

std::vector<Facing> read_walk_path(std::string_view path) {
    std::vector<Facing> out;
    for (char c : path) {
        switch (c) {
            case 'd':
                out.push_back(0);
                break;
            case 'u':
                out.push_back(1);
                break;
            case 'l':
                out.push_back(2);
                break;
            case 'r':
                out.push_back(3);
                break;
            default:
                break;
        }
    }
    return out;
}

std::string walk_path_text(const std::vector<Facing>& queue) {
    static constexpr char letters[] = {'d', 'u', 'l', 'r'};
    std::string out;
    for (Facing f : queue) out.push_back(letters[f & 3]);
    return out;
}

void walk_tick(WalkPlace& place, const WalkTick& tick) {
    float budget = tick.budget;
    const float magnitude = std::max(std::fabs(tick.dx), std::fabs(tick.dz));
    while (budget > 0) {
        float& c = axis_of(place, place.facing);
        const float sign = sign_of(place.facing);
        if (std::fabs(c - (std::floor(c) + 0.5f)) >= centre_tolerance) {
            // Mid-step: on to the next centre, ending exactly on it.
            const float target =
                sign > 0 ? std::floor(c - 0.5f) + 1.5f : std::ceil(c - 0.5f) - 0.5f;
            if (std::fabs(target - c) <= budget + arrival_slack) {
                c = target;
            } else {
                c += sign * budget;
            }
            return;
        }
        place.u = std::floor(place.u) + 0.5f;
        place.v = std::floor(place.v) + 0.5f;
        const bool queued = !place.queue.empty();
        Facing dir = 0;
        if (queued) {
            dir = place.queue.front();
        } else if (tick.frozen || magnitude < dead_zone) {
            return;
        } else {
            dir = pushed(place.facing, tick.dx, tick.dz);
        }
        const Offset off = offset_of(dir);
        const std::int32_t tx = static_cast<std::int32_t>(std::floor(place.u)) + off.x;
        const std::int32_t ty = static_cast<std::int32_t>(std::floor(place.v)) + off.y;
        place.facing = dir;
        // A blocked queued step is turned to and dropped, so a walk never waits on a wall.
        if (queued) place.queue.erase(place.queue.begin());
        if (tick.blocked && tick.blocked(tx, ty)) return;
        const float n = std::max(std::min(budget, start_nudge), least_start);
        axis_of(place, dir) += sign_of(dir) * n;
        budget -= n;
    }
}

bool grid_walk(world::World& world, world::ScriptId player, const world::ControlInput& input) {
    const GridMovement movement = rpg_grid_movement(world);
    if (!movement.grid) return false;
    const auto phase = world::phase_of(world, player);
    const auto [joined, key] = world::is_player(world, player);
    if (!phase || !joined) return false;
    const TileMaps* maps = world_maps(world);
    const auto index = maps ? map_index_of(*maps, phase->map) : std::nullopt;
    const auto pose = world::read_pose(world, player);
    if (!index || !pose) return false;
    const PlacedMap& placed = maps->maps[*index];
    const float ox = placed.ox;
    const float oz = copy_row_start(placed, phase->slot);

    WalkPlace place{pose->position.x - ox, pose->position.z - oz, facing_of_yaw(pose->heading), {}};
    const float u0 = place.u, v0 = place.v;
    const auto walk_kind = world::kind_of(world, &RpgContext::grid_walk);
    // Read in place: nothing below changes the world before the write at the end.
    const schema::ValueList* stored =
        walk_kind ? world::component_values(world, player, *walk_kind) : nullptr;
    if (stored)
        place.queue = read_walk_path(blocks::field_of(*stored, &blocks::GridWalkRecord::path));

    WalkTick tick;
    const float rate = static_cast<float>(std::max<std::uint32_t>(world.tick_hz, 1));
    tick.budget = 1.0f / (movement.step_seconds * rate);
    tick.frozen = world::is_frozen(world, player);
    const float yaw = finite_or_zero(input.yaw);
    const float sx = finite_or_zero(input.stick.x);
    const float sy = finite_or_zero(input.stick.y);
    tick.dz = std::cos(yaw) * sy - sx * std::sin(yaw);
    tick.dx = std::sin(yaw) * sy + sx * std::cos(yaw);
    const std::string map = phase->map;
    const std::uint32_t copy = phase->slot;
    tick.blocked = [&world, &map, key, copy](std::int32_t x, std::int32_t y) {
        return !tile_walkable(world, map, key, copy, x, y);
    };
    walk_tick(place, tick);

    if (walk_kind) {
        std::string text = walk_path_text(place.queue);
        const bool same =
            stored && blocks::field_of(*stored, &blocks::GridWalkRecord::path) == text;
        if (!same && (stored || !text.empty())) {
            world::set_component_at(world, player, *walk_kind,
                                    blocks::record_values(blocks::GridWalkRecord{std::move(text)}));
        }
    }
    const float x =
        place.u == u0 ? pose->position.x : moved(pose->position.x, double(ox) + place.u);
    const float z =
        place.v == v0 ? pose->position.z : moved(pose->position.z, double(oz) + place.v);
    world::place_character(world, player, {x, grid_height, z}, facing_yaw(place.facing));
    return true;
}

}  // namespace morva::kit_rpg
