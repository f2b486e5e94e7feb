#pragma once
// The vehicle operations that character motion, the parts builder and the stock library's
// installation call. The vehicles block's behaviour (morva-blocks/blocks/vehicles/live/) sits
// above the world, so it puts them into the world as a resource when the world is built; a world
// without them has no vehicles that move or build.

#include <optional>

#include "morva/morva-world/world.h"

namespace morva::world {

/// The control that moves one vehicle for one tick.
struct VehicleControl {
    /// −1 to 1: positive drives forward, negative brakes and then reverses.
    float throttle = 0.0f;
    /// −1 to 1: positive steers right.
    float steer = 0.0f;
    /// Handbrake held.
    bool drift = false;
    /// Boost requested.
    bool boost = false;
};

/// An oriented box around a vehicle from its roof down to where its wheels touch the ground.
struct VehicleBounds {
    /// Half sizes (m).
    schema::Vec3 half_extents;
    /// World position of the box's centre (m).
    schema::Vec3 centre;
    schema::Quat rotation;
};

/// The vehicle operations, any of which may be empty.
struct VehicleHooks {
    /// Steps the vehicle one tick from the control.
    void (*drive)(World&, ScriptId vehicle, const VehicleControl&) = nullptr;
    /// Puts the vehicle's riders at their seats.
    void (*place_riders)(World&, ScriptId vehicle) = nullptr;
    /// Builds or rebuilds the vehicle's body; nothing for an entity without `Vehicle`.
    void (*build)(World&, ScriptId vehicle) = nullptr;
    /// The vehicle's box grown by a margin (m); none without a built body.
    std::optional<VehicleBounds> (*bounds)(const World&, ScriptId vehicle, float margin) = nullptr;
};

/// The world's vehicle operations (all empty when none were installed).
const VehicleHooks& vehicle_hooks(const World& world);

/// Installs the vehicle operations into the world.
void set_vehicle_hooks(World& world, VehicleHooks hooks);

}  // namespace morva::world
