#pragma once
// Vehicle life: fitting a kind to its stock body, spawning a vehicle of a `[[vehicles]]` kind,
// building (or rebuilding) a vehicle's kinematic body, despawning it with its riders out first,
// and the vehicles block's player-left and entity-destroyed hooks.

#include <optional>
#include <string_view>

#include "morva/morva-blocks/blocks/vehicles/live/components.h"
#include "morva/morva-world/vehicles/vehicle_lookups.h"

namespace morva::world::vehicle {

/// The fitted shape of a kind: its stock body's size and marks when the stock library has the
/// body, else the model's built-in measures.
BodyFit fit_vehicle_body(const World& world, const VehicleDef& def);

/// The vehicle limit: the block's `max_vehicles` (at least 1), else 40.
std::int64_t max_vehicles(const World& world);

/// Spawns a vehicle of the kind at `position` facing `yaw` (rad); its id, or none when the
/// kind has no row or the world already holds `max_vehicles` vehicles.
std::optional<ScriptId> spawn_vehicle(World& world, std::string_view kind, Vec3 position, float yaw,
                                      std::optional<ScriptId> owner);

/// Builds or rebuilds the vehicle's body (reusing it when the fit is unchanged); nothing
/// without `Vehicle` and `Transform`.
void build_vehicle(World& world, ScriptId vehicle);

/// Gets every rider out, then destroys the vehicle.
void despawn_vehicle(World& world, ScriptId vehicle);

/// The player-left hook: the player gets out, and (on a server world) the vehicles it owns are
/// despawned in id order.
void despawn_owned_vehicles(World& world, ScriptId player);

/// The entity-destroyed hook: riders out, the `VehicleBody` and its physics body removed.
void release_vehicle_body(World& world, ScriptId id);

/// Whether two fits have the same measures, model and seat marks (floats exactly; NaN never
/// equals).
bool same_fit(const BodyFit& a, const BodyFit& b);

}  // namespace morva::world::vehicle
