#pragma once
// The matchmaking block's records: its events' payloads, each a struct with its one field table,
// from which the declaration's parameters and the writes come.

#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// `Match`: the players matched and each one's team, side by side (empty without teams).
struct MatchFormed {
    std::vector<schema::EntityRef> players;
    std::vector<std::string> teams;
    bool operator==(const MatchFormed&) const = default;
    static const FieldTable<MatchFormed>& table();
};

/// `Countdown`: the whole seconds until the match forms.
struct MatchCountdown {
    std::int64_t seconds = 0;
    bool operator==(const MatchCountdown&) const = default;
    static const FieldTable<MatchCountdown>& table();
};

}  // namespace morva::blocks
