#pragma once
// The health block's `[blocks.health]` settings: the struct and its one table, from which the
// declaration's fields, the defaults and the reader all come.

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct HealthSettings {
    double max = 0;
    double respawn_seconds = 0;
    /// Below this height (m) a body dies, with `fall_death`.
    double fall_y = 0;
    bool auto_respawn = false;
    bool fall_death = false;
    bool operator==(const HealthSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<HealthSettings>& health_settings_table();

}  // namespace morva::blocks
