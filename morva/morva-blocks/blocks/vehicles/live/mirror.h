#pragma once
// The vehicle side of a client's mirror world: while its own player drives a vehicle, the
// server's writes of that vehicle's pose and driving state are held back (the client predicts
// them) and put in place once the player no longer drives it.

#include <optional>
#include <string_view>

#include "morva/morva-blocks/blocks/vehicles/live/components.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::world::vehicle {

/// The server's latest state of the vehicle the own player drives (a world resource).
struct HeldVehicleState {
    bool present = false;
    ScriptId vehicle = 0;
    std::optional<Transform> transform;
    std::optional<VehicleState> state;
    float speed = 0.0f;
    float boost_left = 0.0f;
};

/// The vehicle whose driver's seat the world's own player holds.
std::optional<ScriptId> own_driven_vehicle(const World& world);

/// Takes one server write of `Transform`, `VehicleState` or `Vehicle` (by kind name) of a
/// vehicle on a mirror world: writes of the own driven vehicle are held and true is returned
/// (the caller applies nothing, but the other `Vehicle` fields it may apply keep the predicted
/// speed and boost); writes of a held vehicle the player no longer drives are held too and
/// false is returned (the caller applies them as usual).
bool hold_server_vehicle_write(World& world, ScriptId vehicle, std::string_view kind,
                               const ValueList& values);

/// After each server update: puts a held vehicle back to the server's state once the own
/// player no longer drives it.
void release_driven_vehicle(World& world);

/// Writes the held pose, driving state, speed and boost into the vehicle and moves its body
/// there at once; nothing for a vehicle that is gone.
void apply_held_vehicle_state(World& world, ScriptId vehicle, const HeldVehicleState& held);

}  // namespace morva::world::vehicle
