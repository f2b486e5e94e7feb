#pragma once
// Seats: choosing a seat, seating a player (seat 1 makes it the driver) and getting it out onto
// a free spot beside the vehicle. Entries and exits are the vehicles block's `Entered` and
// `Exited` events; taking a seat away without moving the player is the world's
// `leave_vehicle_seat`.

#include <cstdint>
#include <optional>
#include <variant>

#include "morva/morva-world/world.h"

namespace morva::world::vehicle {

/// Why a seat choice fails: 0 locked, 1 full (also: not a vehicle, a seat index outside
/// 1..seats), 2 taken.
enum class SeatRefusal : std::uint8_t { locked = 0, full = 1, taken = 2 };

/// The refusal's name: "locked", "full" or "taken".
const char* seat_refusal_name(SeatRefusal refusal);

/// A seat number, or why there is none.
using SeatChoice = std::variant<std::uint8_t, SeatRefusal>;

/// The seat the player would get (the requested one, else the lowest free one). Reads only.
SeatChoice choose_seat(const World& world, ScriptId player, ScriptId vehicle,
                       std::optional<std::uint8_t> requested);

/// Seats the player (getting it out of any seat it held first); whether it now sits there.
bool seat_player(World& world, ScriptId player, ScriptId vehicle,
                 std::optional<std::uint8_t> requested);

/// Gets the player out and stands it beside the vehicle (left, right, behind, in front, else on
/// its roof); whether the player had a seat.
bool exit_vehicle(World& world, ScriptId player);

}  // namespace morva::world::vehicle
