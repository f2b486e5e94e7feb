#pragma once
// The scoreboard block's `[blocks.scoreboard]` settings: the struct and its one table, from
// which the declaration's fields and the reader come; the member initialisers are the defaults.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct ScoreboardSettings {
    /// Points a reported kill gives the killer.
    std::int64_t kill_points = 1;
    /// Points a reported death gives the victim.
    std::int64_t death_points = 0;
    /// The score that wins; 0: none.
    std::int64_t score_to_win = 0;
    bool operator==(const ScoreboardSettings&) const = default;
    static const FieldTable<ScoreboardSettings>& table();
};

/// The settings' table, in declaration order (`ScoreboardSettings::table()`).
inline const FieldTable<ScoreboardSettings>& scoreboard_settings_table() {
    return ScoreboardSettings::table();
}

}  // namespace morva::blocks
