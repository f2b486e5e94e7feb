#pragma once
// The dropper block's `[blocks.dropper]` settings: the struct and its one table, from which the
// declaration's fields, the defaults and the reader all come.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct DropperSettings {
    /// How long an ore nobody collects lasts.
    double ore_seconds = 0;
    /// The most ores the world holds at once.
    std::int64_t max_ore = 0;
    bool operator==(const DropperSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<DropperSettings>& dropper_settings_table();

}  // namespace morva::blocks
