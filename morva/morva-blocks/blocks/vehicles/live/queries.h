#pragma once
// Small read-only views of a vehicle and its riders, shared by the drive tick, the vehicles
// block system, the script calls and the status views, and the `Refused` event's emitter.
// Each answers nothing when the id is unknown or a component it needs is missing.

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/vehicles/live/system/autopilot.h"
#include "morva/morva-blocks/blocks/vehicles/live/components.h"
#include "morva/morva-world/vehicles/vehicle_hooks.h"
#include "morva/morva-world/vehicles/vehicle_lookups.h"
#include "morva/morva-world/queries/world_walks.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::world::vehicle {

/// A vehicle as the bump step sees it: an upright cylinder with a mass.
struct VehicleView {
    ScriptId id = 0;
    /// `Transform` position (m).
    Vec3 position;
    /// (half width + half length) / 2 (m).
    float radius = 0.0f;
    float half_height = 0.0f;
    /// `VehicleTuning`'s mass, 1 without one.
    float mass = 1.0f;
    /// `VehicleState`'s velocity (m/s).
    Vec3 velocity;
};

using world::riders_by_vehicle;
using world::VehicleBounds;

/// The bump view; needs `VehicleBody`, `Transform` and `VehicleState`.
std::optional<VehicleView> vehicle_view(const World& world, ScriptId id);

/// A copy of the entity's `Vehicle`.
std::optional<Vehicle> vehicle_of(const World& world, ScriptId id);

/// The seat the entity holds.
std::optional<Seat> seat_of(const World& world, ScriptId id);

/// The seat count of the vehicle's kind; 1 without a `Vehicle` or a row.
std::uint8_t vehicle_seats(const World& world, ScriptId id);

/// The vehicle's riders by seat index (riders of equal index in ascending id).
std::vector<Rider> vehicle_riders(const World& world, ScriptId vehicle);
/// The same, into `out` (cleared first), which keeps its room: a walk of the seats that
/// allocates nothing once `out` has grown to the riders, for the steps that carry them each tick.
void vehicle_riders_into(const World& world, ScriptId vehicle, std::vector<Rider>& out);

/// `next_box_in_reach` over the boxes of built vehicles (their `VehicleBody` half sizes).
std::optional<std::pair<float, ScriptId>> next_vehicle_in_reach(ReachWalk& walk);

/// A copy of the vehicle's autopilot order.
std::optional<Autopilot> autopilot_of(const World& world, ScriptId id);

/// The vehicle's box grown by `margin` (m); needs `Transform` and `VehicleBody`.
std::optional<VehicleBounds> vehicle_bounds(const World& world, ScriptId id, float margin);

/// Queues the vehicles block's `Refused` (player, target, reason).
void emit_vehicle_refused(World& world, ScriptId player, ScriptId target, std::string_view reason);

/// The vehicle's rotation from its `VehicleState` angles when it has one, else its
/// `Transform`'s; none without `Transform`.
std::optional<Quat> vehicle_pose_rotation(const World& world, ScriptId id);

}  // namespace morva::world::vehicle
