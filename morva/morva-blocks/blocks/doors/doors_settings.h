#pragma once
// The doors block's `[blocks.doors]` settings: the struct and its one table.

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct DoorsSettings {
    /// How far a player reaches a door (m).
    double range = 3;
    /// A routed press opens and closes the door (else it is only reported).
    bool automatic = true;
    bool operator==(const DoorsSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<DoorsSettings>& doors_settings_table();

}  // namespace morva::blocks
