#pragma once
// The arithmetic of one drive tick: surface factors (ground, water, a boat on land), boost,
// steering, speed along the heading, grip, the turn guard, the wall slide, riding the ground
// or floating (height, vertical speed, pitch and roll), the stuck timer and righting.

#include "morva/morva-blocks/blocks/vehicles/live/driving/slide.h"
#include "morva/morva-world/vehicles/vehicle_hooks.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::world::vehicle {

/// What one tick of motion starts from.
struct MotionInput {
    VehicleControl control;
    Vec3 position;
    VehicleState state;
    float boost_left = 0.0f;
    VehicleTuning tuning;
    BodyFit fit;
    bool is_boat = false;
    /// Seconds per tick.
    float dt = 1.0f / 30.0f;
    /// Seconds stuck before the vehicle rights itself; 0 never.
    float respawn_flipped = 3.0f;
};

/// What one tick of motion gives.
struct MotionOutcome {
    Vec3 position;
    VehicleState state;
    float boost_left = 0.0f;
    /// Forward speed after the move (m/s); 0 after righting.
    float speed = 0.0f;
    /// The wall slide's contact.
    SlideResult slide;
    /// The vehicle was stuck long enough and was righted.
    bool righted = false;
};

/// One tick of a vehicle's motion against the world's scenery and water.
MotionOutcome vehicle_motion(const World& world, const MotionInput& in);

/// The vehicles block's `respawn_flipped` (its second setting, as a 32-bit float), else 3.
float respawn_flipped_setting(const World& world);

}  // namespace morva::world::vehicle
