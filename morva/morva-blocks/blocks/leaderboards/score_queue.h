#pragma once
// The leaderboards block's queued records as the server's platform pass takes them (scores,
// badges and page requests of one release) and the page it answers a request with.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morva::blocks {

/// A board as the block declares it; the indices name periods, orders and keep rules.
struct BoardSpec {
    std::string id;
    std::vector<std::uint8_t> periods;  ///< 0 all, 1 daily, 2 weekly
    std::uint8_t order = 1;             ///< 0 ascending, 1 descending
    std::uint8_t keep = 0;              ///< 0 best, 1 latest, 2 sum
    bool operator==(const BoardSpec&) const = default;
};

/// One score a player reported on a board.
struct PendingScore {
    std::uint32_t player = 0;  ///< character entity (script id)
    BoardSpec board;
    double value = 0;
    std::string note;  ///< the block's own text, carried along unread
    bool operator==(const PendingScore&) const = default;
};

/// One badge a player earned.
struct PendingBadge {
    std::string achievement;
    std::uint32_t player = 0;  ///< character entity (script id)
    bool operator==(const PendingBadge&) const = default;
};

/// One page a script asked of a board.
struct PendingQuery {
    BoardSpec board;
    std::optional<std::uint32_t> player;  ///< the asking player's character entity
    std::uint64_t query = 0;              ///< the block's id of the request, opaque here
    std::uint32_t n = 0;                  ///< rows asked for
    std::uint8_t period = 0;              ///< 0 all, 1 daily, 2 weekly
    std::uint8_t scope = 0;               ///< 0 top, 1 around, 2 friends
    bool operator==(const PendingQuery&) const = default;
};

/// What one release of the block's queue hands out, each list in queue order.
struct ScoreRelease {
    std::vector<PendingScore> scores;
    std::vector<PendingQuery> queries;
    std::vector<PendingBadge> badges;
};

/// One row of a page.
struct PageRow {
    std::string name;
    double value = 0;
    std::uint32_t rank = 0;
    bool mine = false;  ///< the row is the asking player's
    bool operator==(const PageRow&) const = default;
};

/// A page that answers the request `query`.
struct BoardPage {
    std::vector<PageRow> rows;
    std::optional<PageRow> own;
    std::uint64_t query = 0;
    bool operator==(const BoardPage&) const = default;
};

}  // namespace morva::blocks
