#pragma once
// The guide block's `[blocks.guide]` settings: the struct and its one table, from which the
// declaration's fields, the defaults and the reader all come.

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct GuideSettings {
    bool hud = true;
    /// Seconds without progress before the goal on show counts as stuck; 0 for never.
    double stuck_seconds = 12;
    /// Metres a player must move from the stuck anchor to count as progress.
    float stuck_metres = 2;
    /// Seconds a goal rests after the player was stuck on it.
    double stuck_rest = 30;
    /// Seconds a reached goal rests; 0 gives it a reached mark instead.
    double reached_rest = 0;
    /// Seconds the guide holds at a reached goal.
    double hold_seconds = 0;
    bool operator==(const GuideSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<GuideSettings>& guide_settings_table();

}  // namespace morva::blocks
