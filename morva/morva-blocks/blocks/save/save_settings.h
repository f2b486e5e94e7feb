#pragma once
// The save block's `[blocks.save]` settings: the struct and its one table, from which the
// declaration's fields and the reader come; the member initialisers are the defaults.

#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct SaveSettings {
    std::int64_t autosave_seconds = 120;
    /// The player components a save keeps, by name.
    std::vector<std::string> player_components;
    /// The most hours away a returning player is credited with.
    double away_cap_hours = 8;
    bool operator==(const SaveSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<SaveSettings>& save_settings_table();

}  // namespace morva::blocks
