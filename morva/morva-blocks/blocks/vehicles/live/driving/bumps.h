#pragma once
// Bumps between vehicles: every vehicle is an upright cylinder with a mass; overlapping pairs
// are pushed apart by their mass ratio and pairs that approach exchange an impulse (restitution
// 0.2), each such contact reported with its closing speed. The heavier vehicle moves less.

#include <span>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/vehicles/live/queries.h"

namespace morva::world::vehicle {

/// The displacement and the new velocity of one vehicle (m, m/s).
struct BumpCorrection {
    Vec3 push;
    Vec3 velocity;
};

/// Two vehicles that met closing at `speed` (m/s); `a` comes earlier in the list.
struct BumpContact {
    ScriptId a = 0;
    ScriptId b = 0;
    float speed = 0.0f;
    bool operator==(const BumpContact&) const = default;
};

/// One correction per view, in order, and the contacts in the order found; every pair is
/// tested, later pairs seeing the earlier pushes and velocities. Touches no world.
std::pair<std::vector<BumpCorrection>, std::vector<BumpContact>> resolve_vehicle_bumps(
    const std::vector<VehicleView>& views);

/// The lists of a bump resolution, kept between ticks for their room: the answer (corrections
/// and contacts) and the working lists (views by x, near pairs), whose contents mean nothing
/// between resolutions.
struct BumpRoom {
    std::vector<BumpCorrection> corrections;
    std::vector<BumpContact> contacts;
    std::vector<std::size_t> by_x;
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
};

/// The same resolution into the room's corrections and contacts (both emptied first).
void resolve_vehicle_bumps_into(std::span<const VehicleView> views, BumpRoom& room);

/// Applies one correction: the push slid along walls, the velocity written, the motion
/// committed. Nothing when the push is zero and the velocity unchanged.
void apply_vehicle_push(World& world, const VehicleView& view, const BumpCorrection& correction);

/// On a mirror world, the driven vehicle's predicted bump against the first other vehicle it
/// would run into during this tick; `start` is where it began the tick.
void predict_mirror_bump(World& world, ScriptId vehicle, Vec3 start);

}  // namespace morva::world::vehicle
