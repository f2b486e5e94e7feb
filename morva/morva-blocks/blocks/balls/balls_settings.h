#pragma once
// The balls block's `[blocks.balls]` settings: the struct and its one table.

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct BallsSettings {
    /// Downward pull on balls (m/s²).
    float gravity = 20;
    bool operator==(const BallsSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<BallsSettings>& balls_settings_table();

}  // namespace morva::blocks
