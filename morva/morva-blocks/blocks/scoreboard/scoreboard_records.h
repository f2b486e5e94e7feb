#pragma once
// The scoreboard block's records: a player's `Score` and the payload of its events, each a
// struct with its one field table; the member initialisers are the defaults.

#include <cstdint>
#include <optional>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The bound of each count, either way.
inline constexpr std::int64_t score_count_bound = 1000000;

/// A player's `Score`: kills, deaths and points, each within ±`score_count_bound`.
struct ScoreRecord {
    std::int64_t kills = 0;
    std::int64_t deaths = 0;
    std::int64_t score = 0;
    bool operator==(const ScoreRecord&) const = default;
    static const FieldTable<ScoreRecord>& table();
};

/// `Changed` and `Won`: the player whose counts changed or who reached the winning score.
struct ScoreboardPlayer {
    std::optional<ScriptId> player;
    bool operator==(const ScoreboardPlayer&) const = default;
    static const FieldTable<ScoreboardPlayer>& table();
};

}  // namespace morva::blocks
