#pragma once
// The leaderboards block's state in one world, kept as a world resource: the score queue with
// its flush and per-pair send times, the page cache and the refreshes in flight, the awards to
// report, the clock's day, the badge and streak bookkeeping of joined players, and the local
// board store that serves the game when no platform keeps its boards.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/leaderboards/score_queue.h"
#include "morva/morva-social/rules/leaderboards/local_boards.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// A page the scripts asked for: the key of the page cache.
struct BoardQuery {
    std::string board;
    std::uint8_t period = 0;
    std::uint8_t scope = 0;
    std::optional<ScriptId> player;
    std::uint32_t n = 10;
    auto operator<=>(const BoardQuery&) const = default;
};

struct PageEntry {
    std::optional<double> answered_at;
    std::optional<std::uint64_t> in_flight;
    std::vector<std::uint64_t> waiting;
    std::optional<ScriptId> page;
    bool dirty = false;
};

struct StreakCard {
    std::int64_t days = 0;
    std::optional<double> out_since;
};

struct LeaderboardsState {
    std::vector<PendingQuery> refreshes;
    std::vector<PendingBadge> awards;
    std::int64_t day = 0;
    /// (player, board) to (name, value).
    std::map<std::pair<ScriptId, std::string>, std::pair<std::string, double>> queue;
    double next_flush = 0;
    std::map<std::pair<ScriptId, std::string>, double> sent;
    std::uint64_t last_request = 0;
    std::uint64_t last_refresh = 0;
    std::map<BoardQuery, PageEntry> pages;
    std::map<std::uint64_t, BoardQuery> in_flight;
    std::set<ScriptId> badges_loaded;
    std::map<ScriptId, std::int64_t> streak_days;
    std::map<ScriptId, StreakCard> streak_cards;
    /// The boards of local play.
    social::LocalBoards local;
};

/// The state; null when nothing has made it yet.
const LeaderboardsState* leaderboards_state(const world::World& world);
/// The state, made empty first when missing.
LeaderboardsState& leaderboards_state_mut(world::World& world);

}  // namespace morva::blocks
