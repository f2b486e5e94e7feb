#pragma once
// The health block's `[blocks.health]` settings: the struct and its one table, from which the
// declaration's fields and the reader come; the member initialisers are the defaults.

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct HealthSettings {
    double max = 100;
    double respawn_seconds = 3;
    /// Below this height (m) a body dies, with `fall_death`.
    double fall_y = -50;
    bool auto_respawn = true;
    bool fall_death = true;
    bool operator==(const HealthSettings&) const = default;
    static const FieldTable<HealthSettings>& table();
};

/// The settings' table, in declaration order (`HealthSettings::table()`).
inline const FieldTable<HealthSettings>& health_settings_table() { return HealthSettings::table(); }

}  // namespace morva::blocks
