#pragma once
// The dropper block's `[blocks.dropper]` settings: the struct and its one table, from which the
// declaration's fields and the reader come; the member initialisers are the defaults.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct DropperSettings {
    /// How long an ore nobody collects lasts.
    double ore_seconds = 60;
    /// The most ores the world holds at once.
    std::int64_t max_ore = 400;
    bool operator==(const DropperSettings&) const = default;
    static const FieldTable<DropperSettings>& table();
};

/// The settings' table, in declaration order (`DropperSettings::table()`).
inline const FieldTable<DropperSettings>& dropper_settings_table() {
    return DropperSettings::table();
}

}  // namespace morva::blocks
