#pragma once
// The pickups block's `[blocks.pickups]` settings: the struct and its one table, from which the
// declaration's fields and the reader come; the member initialisers are the defaults.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct PickupsSettings {
    /// How far a pickup is pulled toward a player.
    double magnet = 3;
    bool bob = true;
    /// Seconds a pickup lies before it goes; 0: for good.
    double lifetime = 60;
    std::int64_t max_pickups = 300;
    /// Seconds a dropped pickup waits for its owner.
    double owner_seconds = 5;
    /// Whether players take pickups by walking up to them (`auto`).
    bool take_on_touch = true;
    bool node_hits = true;
    bool operator==(const PickupsSettings&) const = default;
    static const FieldTable<PickupsSettings>& table();
};

/// The settings' table, in declaration order (`PickupsSettings::table()`).
inline const FieldTable<PickupsSettings>& pickups_settings_table() {
    return PickupsSettings::table();
}

}  // namespace morva::blocks
