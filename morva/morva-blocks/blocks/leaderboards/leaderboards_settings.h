#pragma once
// The leaderboards block's `[blocks.leaderboards]` settings: the struct and its one table, from
// which the declaration's fields, the defaults and the reader all come.

#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct LeaderboardsSettings {
    bool streak = false;
    /// Coins for day 1, 2, ... of a streak; the last repeats.
    std::vector<std::int64_t> streak_rewards;
    /// The currency streak rewards pay in; empty pays none.
    std::string streak_currency;
    bool ui = false;
    bool operator==(const LeaderboardsSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<LeaderboardsSettings>& leaderboards_settings_table();

}  // namespace morva::blocks
