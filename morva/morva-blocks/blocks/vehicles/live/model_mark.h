#pragma once
// Where a named mark of a vehicle's stock body lies, for what attaches to a vehicle.

#include <optional>
#include <string_view>

#include "morva/morva-world/world.h"

namespace morva::world::vehicle {

/// The mark's position in the vehicle's frame (m): the stock body model's first mark of that
/// name, raised by the body's model offset. None without a `VehicleBody`, without a stock body
/// model in the world's library, or without such a mark.
std::optional<schema::Vec3> vehicle_model_mark(const World& world, ScriptId id,
                                               std::string_view name);

}  // namespace morva::world::vehicle
