#pragma once
// The drag block's `[blocks.drag]` settings: the struct and its one table, from which the
// declaration's fields and the reader come; the member initialisers are the defaults.

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct DragSettings {
    /// Dragging also in the play views.
    bool play = false;
    bool operator==(const DragSettings&) const = default;
    static const FieldTable<DragSettings>& table();
};

/// The settings' table, in declaration order (`DragSettings::table()`).
inline const FieldTable<DragSettings>& drag_settings_table() { return DragSettings::table(); }

}  // namespace morva::blocks
