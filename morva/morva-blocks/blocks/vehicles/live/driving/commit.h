#pragma once
// Writing a vehicle's new state into the world: `commit_vehicle_motion` stores the outcome of a
// drive tick or a bump (Transform, VehicleState, Vehicle and the body's pose), and
// `place_riders` carries every seated player along to its seat place.

#include <cstdint>

#include "morva/morva-blocks/blocks/vehicles/live/components.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::world::vehicle {

/// The seat's place in the vehicle's frame (m): the stock body's mark for the slot when it has
/// one, else the model's default layout for that slot among `seats` seats.
Vec3 seat_offset(const BodyFit& fit, std::uint8_t seats, std::uint8_t slot);

/// Writes the vehicle's `Transform` (rotation from the state's angles), `VehicleState` and
/// `Vehicle`, moves its body (server: the next physics step's target; mirror: at once) and
/// places its riders. A non-finite position or state is refused: the vehicle keeps its place
/// and stops (velocity and speed 0). Nothing for an unknown id.
void commit_vehicle_motion(World& world, ScriptId vehicle, Vec3 position, VehicleState state,
                           Vehicle record);

/// Puts every rider at its seat place, facing the vehicle's heading, with its character body
/// there; nothing without the vehicle's `Transform` and `VehicleBody`.
void place_riders(World& world, ScriptId vehicle);

/// Whether the three components are finite (the one helper beside `Vec3`).
using rotation::finite;

}  // namespace morva::world::vehicle
