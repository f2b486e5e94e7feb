#pragma once
// The scoreboard block's `[blocks.scoreboard]` settings: the struct and its one table, from
// which the declaration's fields, the defaults and the reader all come.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct ScoreboardSettings {
    std::int64_t kill_points = 0;
    std::int64_t death_points = 0;
    /// The score that wins; 0: none.
    std::int64_t score_to_win = 0;
    bool operator==(const ScoreboardSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<ScoreboardSettings>& scoreboard_settings_table();

}  // namespace morva::blocks
