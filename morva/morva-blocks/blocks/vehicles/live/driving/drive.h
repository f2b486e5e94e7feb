#pragma once
// The drive tick: one vehicle advanced by one tick from one control, whoever gives it (its
// driver's character motion, its autopilot or the idle stage's neutral control). On a mirror
// world it also predicts one bump of the driven vehicle.

#include "morva/morva-world/vehicles/vehicle_hooks.h"
#include "morva/morva-world/world.h"

namespace morva::world::vehicle {

/// Steps the vehicle one tick: motion, commit, the tick stamp and wall impact, then the
/// vehicles block's `Crashed` (a wall hit above 8 m/s) and `Flipped` (righted). A vehicle
/// without `Transform`, `VehicleState`, `Vehicle` or `VehicleBody` is left as it is.
void drive_vehicle(World& world, ScriptId vehicle, const VehicleControl& control);

/// The speed above which a hit counts as a crash (m/s).
inline constexpr float crash_speed = 8.0f;

}  // namespace morva::world::vehicle
