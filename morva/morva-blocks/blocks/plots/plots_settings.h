#pragma once
// The plots block's `[blocks.plots]` settings: the struct and its one table, from which the
// declaration's fields, the defaults and the reader all come.

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct PlotsSettings {
    bool auto_claim = false;
    bool spawn_at_plot = false;
    bool operator==(const PlotsSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<PlotsSettings>& plots_settings_table();

}  // namespace morva::blocks
