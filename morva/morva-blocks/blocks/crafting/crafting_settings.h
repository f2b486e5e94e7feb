#pragma once
// The crafting block's `[blocks.crafting]` settings: the struct and its one table, from which
// the declaration's fields and the reader come; the member initialisers are the defaults.

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct CraftingSettings {
    /// How far a player may stand from a station the recipe names.
    double station_range = 4.0;
    bool ui = true;
    bool operator==(const CraftingSettings&) const = default;
    static const FieldTable<CraftingSettings>& table();
};

/// The settings' table, in declaration order (`CraftingSettings::table()`).
inline const FieldTable<CraftingSettings>& crafting_settings_table() {
    return CraftingSettings::table();
}

}  // namespace morva::blocks
