#pragma once
// The crafting block's `[blocks.crafting]` settings: the struct and its one table, from which
// the declaration's fields, the defaults and the reader all come.

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct CraftingSettings {
    /// How far a player may stand from a station the recipe names.
    double station_range = 0;
    bool ui = false;
    bool operator==(const CraftingSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<CraftingSettings>& crafting_settings_table();

}  // namespace morva::blocks
