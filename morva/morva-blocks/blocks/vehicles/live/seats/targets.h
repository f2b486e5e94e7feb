#pragma once
// What a player's interact press would do with vehicles (get out, get into a vehicle and which
// seat or why not, use a spawner pad) and the label of that press.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "morva/morva-blocks/blocks/vehicles/live/seats/seats.h"

namespace morva::world::vehicle {

/// Nothing to do with vehicles.
struct NoTarget {
    bool operator==(const NoTarget&) const = default;
};
/// The player sits in a vehicle; interact gets it out.
struct SeatedTarget {
    bool operator==(const SeatedTarget&) const = default;
};
/// The vehicle the press would enter, with the seat or the refusal.
struct VehicleTargetOf {
    ScriptId vehicle = 0;
    SeatChoice choice;
    bool operator==(const VehicleTargetOf&) const = default;
};
/// The spawner pad the press would use; `allowed` is false for an `owner_only` pad of a kind
/// the player does not own.
struct SpawnerTarget {
    ScriptId spawner = 0;
    bool allowed = false;
    bool operator==(const SpawnerTarget&) const = default;
};

/// What an interact press would do.
using VehicleTarget = std::variant<NoTarget, SeatedTarget, VehicleTargetOf, SpawnerTarget>;

/// How far a player aims at a vehicle or a spawner pad (m).
inline constexpr float vehicle_aim_reach = 5.0f;

/// What the player's interact press would do: first a seat of its own, then the aimed vehicle,
/// vehicles within 1.8 m (nearest first), the aimed spawner, spawners within 1.8 m.
VehicleTarget interact_vehicle_target(const World& world, ScriptId player);

/// The label of the vehicle seat press (the press table's first position): "Exit", "Locked",
/// "Drive {name}", "Ride" or "Get {name}"; none without the vehicles block or a target.
std::optional<std::string> vehicle_seat_label(const World& world, ScriptId player);

}  // namespace morva::world::vehicle
