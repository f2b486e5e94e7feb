#pragma once
// Read-only views for code outside the vehicle code: everything needed to draw one vehicle and
// its HUD, and where a seated player sits. They work on server and mirror worlds alike.

#include <cstdint>
#include <optional>
#include <string_view>

#include "morva/morva-blocks/blocks/vehicles/live/components.h"

namespace morva::world::vehicle {

/// One vehicle as the client draws it.
struct VehicleStatus {
    /// False when the tuning's boost multiplier is below 1 (or not a number).
    bool can_boost = true;
    float charge = 0.0f;
    std::optional<ScriptId> driver;
    std::optional<ScriptId> owner;
    /// The kind's paint.
    std::optional<schema::Rgb> color;
    /// "kart", "car", "truck", "boat" or "jetski": the model the body was last built with.
    std::string_view model_name;
    std::uint16_t has_model = 0;
    std::uint16_t model_index = 0;
    float half_width = 0.0f;
    float half_height = 0.0f;
    float half_length = 0.0f;
    float ride_height = 0.0f;
    /// Forward speed (m/s).
    float speed = 0.0f;
    float heading = 0.0f;
    /// Wall-impact speed of the latest drive tick (m/s).
    float bump = 0.0f;
    bool boosting = false;
    bool locked = false;
    /// The bump is above 8 m/s.
    bool crashing = false;
    bool siren = false;
    bool lights = false;
};

/// Where a seated player sits.
struct SeatPlace {
    ScriptId vehicle = 0;
    /// The seat's place in the vehicle's frame (m).
    Vec3 offset;
    std::uint8_t index = 1;
    bool is_driver = false;
};

/// The vehicle's status; none without `Vehicle` and `VehicleBody`.
std::optional<VehicleStatus> vehicle_status(const World& world, ScriptId vehicle);

/// The player's seat place; none without a `Seat` whose vehicle has a `VehicleBody`.
std::optional<SeatPlace> vehicle_drive_state(const World& world, ScriptId player);

}  // namespace morva::world::vehicle
