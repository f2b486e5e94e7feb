#pragma once
// The drag block's `[blocks.drag]` settings: the struct and its one table.

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct DragSettings {
    /// Dragging also in the play views.
    bool play = false;
    bool operator==(const DragSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<DragSettings>& drag_settings_table();

}  // namespace morva::blocks
