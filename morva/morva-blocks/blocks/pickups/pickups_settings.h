#pragma once
// The pickups block's `[blocks.pickups]` settings: the struct and its one table, from which the
// declaration's fields, the defaults and the reader all come.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct PickupsSettings {
    /// How far a pickup is pulled toward a player.
    double magnet = 0;
    bool bob = false;
    /// Seconds a pickup lies before it goes; 0: for good.
    double lifetime = 0;
    std::int64_t max_pickups = 0;
    /// Seconds a dropped pickup waits for its owner.
    double owner_seconds = 0;
    /// Whether players take pickups by walking up to them (`auto`).
    bool take_on_touch = false;
    bool node_hits = false;
    bool operator==(const PickupsSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<PickupsSettings>& pickups_settings_table();

}  // namespace morva::blocks
