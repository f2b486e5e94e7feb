#pragma once
// The plots block's `[blocks.plots]` settings: the struct and its one table, from which the
// declaration's fields and the reader come; the member initialisers are the defaults.

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct PlotsSettings {
    bool auto_claim = true;
    bool spawn_at_plot = true;
    bool operator==(const PlotsSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<PlotsSettings>& plots_settings_table();

}  // namespace morva::blocks
