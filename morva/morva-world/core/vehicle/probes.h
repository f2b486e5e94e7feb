#pragma once
// Footprint probes: which static or kinematic scene parts a vehicle's footprint (a row of
// upright cylinders from 0.35 m above its underside to 0.2 m above its top) touches at a pose,
// the graded contact sets of ever thinner footprints, and whether a turn or a step would push
// the vehicle deeper into something. Pure queries: nothing changes.

#include <vector>

#include "morva/morva-world/core/vehicle/components.h"

namespace morva::world::vehicle {

/// Body handles, ascending, no repeats.
using TouchedSet = std::vector<BodyHandle>;

/// The footprint's cylinder and its centre offsets from the vehicle's position (m).
struct Footprint {
    physics::CylinderShape shape;
    std::vector<Vec3> centres;
};

/// The footprint of the body fit at heading `yaw` (rad), its radius narrowed by `inset` (m).
Footprint vehicle_footprint(const BodyFit& fit, float yaw, float inset);

/// The obstacles the footprint touches at the pose.
TouchedSet footprint_touches(const World& world, const BodyFit& fit, Vec3 position, float yaw,
                             float inset);

/// One touched set per inset level (0.05 m, then 0.12 to 0.85 of 0.95 × half width, each kept
/// only when it exceeds the last by more than 0.02 m), each widened by `shrink` and cut to the
/// reference set.
std::vector<TouchedSet> footprint_contacts(const World& world, const BodyFit& fit, Vec3 position,
                                           float yaw, const TouchedSet& reference, float shrink);

/// Whether the pose touches, at no level, more of the reference set than `earlier` did.
bool turn_allowed(const World& world, const BodyFit& fit, Vec3 position, float yaw,
                  const TouchedSet& reference, const std::vector<TouchedSet>& earlier);

/// Whether the set holds the body.
bool touched(const TouchedSet& set, BodyHandle body);

}  // namespace morva::world::vehicle
