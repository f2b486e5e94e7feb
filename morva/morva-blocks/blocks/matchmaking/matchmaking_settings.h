#pragma once
// The matchmaking block's `[blocks.matchmaking]` settings: the struct and its one table, from
// which the declaration's fields and the reader come; the member initialisers are the defaults.

#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct MatchmakingSettings {
    std::int64_t size = 2;
    std::vector<std::string> teams;
    double countdown = 5;
    bool operator==(const MatchmakingSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<MatchmakingSettings>& matchmaking_settings_table();

}  // namespace morva::blocks
