#pragma once
// The vehicles block's `[blocks.vehicles]` settings: the struct and its one table; the member
// initialisers are the defaults.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct VehiclesSettings {
    /// The most vehicles a world holds at once.
    std::int64_t max_vehicles = 40;
    /// How long a vehicle lies on its side or roof before it is set upright (s).
    double respawn_flipped = 3;
    /// The variant of `collide_players`: 0 pushes walkers aside, 1 ignores them.
    std::uint16_t collide_players = 0;
    /// Drivers get pedal buttons.
    bool pedals = false;
    bool operator==(const VehiclesSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<VehiclesSettings>& vehicles_settings_table();

}  // namespace morva::blocks
