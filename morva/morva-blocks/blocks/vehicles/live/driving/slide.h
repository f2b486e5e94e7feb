#pragma once
// The wall slide: moves a vehicle's footprint horizontally by a displacement, stops short of
// the first static or kinematic part in the way, slides the rest along the wall, reflects the
// into-wall part of the velocity and reports the hardest contact. A vehicle that starts inside
// an obstacle may drive out of it but not deeper in.

#include <vector>

#include "morva/morva-blocks/blocks/vehicles/live/driving/probes.h"

namespace morva::world::vehicle {

/// What one slide did.
struct SlideResult {
    /// The move touched a wall while moving into it.
    bool hit = false;
    /// The hardest such wall's body (valid when `hit`).
    BodyHandle body = 0;
    /// The largest approach speed into a wall (m/s), before the reflection.
    float impact = 0.0f;
    /// The position after the move (m); its height is the start's.
    Vec3 position;
    /// The velocity after the wall contacts (m/s).
    Vec3 velocity;
};

/// Slides the footprint of `fit` at `heading` from `position` by (dx, dz) (m) with `velocity`
/// (m/s). A non-finite position, displacement or velocity moves nothing and stops the vehicle.
SlideResult slide_vehicle(const ProbeWorld& probe, const BodyFit& fit, Vec3 position, float heading,
                          float dx, float dz, Vec3 velocity);

/// Whether the straight path from `start` to start + fraction · (end − start), at one heading,
/// passes `turn_allowed` at every sample (every 0.475 × half width, the last at the end).
bool path_clear(const ProbeWorld& probe, const BodyFit& fit, Vec3 start, Vec3 end, float heading,
                float fraction, const TouchedSet& reference,
                const std::vector<TouchedSet>& earlier);

}  // namespace morva::world::vehicle
