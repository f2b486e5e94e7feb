#pragma once
// The leaderboard ranking rules: which bucket a submission falls into for each period of a
// board, what a stored value becomes under the board's keep rule, whether a submission is a new
// personal best, how a bucket's entries are ordered and ranked, and which rows answer a page
// (`top`, `around`, `friends`). All of them are pure and never fail.
//
// Choices travel as 8-bit codes: period all 0, daily 1, weekly 2; order asc 0 (lower is better),
// desc 1; keep best 0, latest 1, sum 2; scope top 0, around 1, friends 2.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morva::social {

inline constexpr std::uint8_t period_all = 0, period_daily = 1, period_weekly = 2;
inline constexpr std::uint8_t order_asc = 0, order_desc = 1;
inline constexpr std::uint8_t keep_best = 0, keep_latest = 1, keep_sum = 2;
inline constexpr std::uint8_t scope_top = 0, scope_around = 1, scope_friends = 2;
/// The relation code of a friend in a friends list.
inline constexpr std::uint8_t relation_friend = 3;
/// Sums are held within this magnitude.
inline constexpr double value_limit = 1e15;

/// One account's stored value in one bucket.
struct BoardEntry {
    std::int64_t account = 0;
    double value = 0;
    std::int64_t write = 0;
};

struct RankedRow {
    std::int64_t account = 0;
    double value = 0;
    std::uint32_t rank = 0;
    bool operator==(const RankedRow&) const = default;
};

struct RankedPage {
    std::optional<RankedRow> mine;
    std::vector<RankedRow> rows;
    bool operator==(const RankedPage&) const = default;
};

/// One value a submission stores.
struct ScoreWrite {
    std::uint8_t period = 0;
    std::int64_t index = 0;
    double value = 0;
    bool operator==(const ScoreWrite&) const = default;
};

/// (account id, relation code) items; only friends (code 3) count.
using FriendsList = std::vector<std::pair<std::int64_t, std::uint8_t>>;

struct BoardRules {
    std::string id;
    std::vector<std::uint8_t> periods;
    std::uint8_t order = order_desc;
    std::uint8_t keep = keep_best;
};

/// What a submission finds in one period's bucket: the period, its index and the old value.
struct PeriodSlot {
    std::uint8_t period = 0;
    std::int64_t index = 0;
    std::optional<double> old;
};

struct WritePlan {
    std::vector<ScoreWrite> writes;
    bool new_best = false;
};

/// Whole days since 1970-01-01 UTC, rounded toward negative infinity.
std::int64_t day_number(std::int64_t seconds);

/// The bucket of a period on a day: 0 for all, the day for daily, the Monday-based week number
/// for weekly (day 0, a Thursday, is in week 0).
std::int64_t period_index(std::uint8_t period, std::int64_t day);

/// 1 to 32 bytes of [a-z0-9_].
bool valid_id(std::string_view text);

/// The value kept when `fresh` is submitted over `old` under the keep rule.
double merged_value(std::uint8_t keep, std::uint8_t order, std::optional<double> old, double fresh);

/// The writes of one submission over the board's periods (in the board's order) and whether it
/// is a new best on the primary period (all, else weekly, else daily; `best` boards only).
WritePlan plan_score_writes(const BoardRules& rules, std::span<const PeriodSlot> slots,
                            double fresh);

/// Whether `a` sorts before `b` under the board's order (value by IEEE totalOrder, then write
/// number, then account).
bool ranks_before(const BoardEntry& a, const BoardEntry& b, std::uint8_t order);

/// The entries sorted and given competition ranks (equal values share the first one's rank).
std::vector<RankedRow> rank_entries(std::vector<BoardEntry> entries, std::uint8_t order);

/// The asking player's and their friends' entries, ranked among themselves.
std::vector<RankedRow> rank_friends(std::span<const BoardEntry> entries, std::int64_t player,
                                    const FriendsList& friends, std::uint8_t order);

/// The page of one bucket for a scope: `mine` from the full ranking, and the top rows, the
/// five either side of the player, or the friends' rows.
RankedPage rank_page(std::span<const BoardEntry> entries, std::uint8_t order, std::uint8_t scope,
                     std::optional<std::int64_t> player, const FriendsList& friends,
                     std::uint32_t limit);

}  // namespace morva::social
