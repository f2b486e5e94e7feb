#pragma once
// The leaderboards block's `[blocks.leaderboards]` settings: the struct and its one table, from
// which the declaration's fields and the reader come; the member initialisers are the defaults.

#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct LeaderboardsSettings {
    bool streak = true;
    /// Coins for day 1, 2, ... of a streak; the last repeats.
    std::vector<std::int64_t> streak_rewards = {10, 20, 30, 50, 75, 100, 200};
    /// The currency streak rewards pay in; empty pays none.
    std::string streak_currency = "coins";
    bool ui = true;
    bool operator==(const LeaderboardsSettings&) const = default;
    static const FieldTable<LeaderboardsSettings>& table();
};

/// The settings' table, in declaration order (`LeaderboardsSettings::table()`).
inline const FieldTable<LeaderboardsSettings>& leaderboards_settings_table() {
    return LeaderboardsSettings::table();
}

}  // namespace morva::blocks
