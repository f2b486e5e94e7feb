/*
 * Turns submissions into bucket writes and bucket entries into ranked pages. On the write side,
 * period_index names the bucket and plan_score_writes applies merged_value to each slot the caller
 * has filled with the old value. On the read side, ranks_before defines one total order, and
 * ranked_window sorts just the slice a page needs while giving the ranks a full sort would. Order
 * and rank differ on purpose: position uses bits, write number and account, while rank sharing
 * uses plain equality of values.
 */
#include "morva/morva-social/rules/leaderboards/rank.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace morva::social {

namespace {

constexpr std::uint32_t rank_limit = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t around_reach = 5;

// A key whose signed order is the IEEE totalOrder of the doubles.
std::int64_t total_order_key(double v) {
    const auto bits = std::bit_cast<std::int64_t>(v);
    // For negative doubles a larger magnitude has larger bits, so all bits but the sign are
    // flipped to reverse them. -0.0 becomes -1 and +0.0 stays 0, which makes them neighbours.
    return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    // C++ division truncates toward zero, so an inexact quotient of mixed signs is lowered by one:
    // -1 / 86400 gives 0 with remainder -1, and the result is -1.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool strictly_better(std::uint8_t order, double fresh, double old) {
    return order == order_asc ? fresh < old : fresh > old;
}

std::uint32_t rank_at(std::size_t position) {
    // Positions count from 0 and ranks from 1; the rank saturates at the 32-bit maximum instead of
    // wrapping.
    return position >= rank_limit ? rank_limit : static_cast<std::uint32_t>(position + 1);
}

// The rows at sorted positions [lo, hi) of the whole bucket, ranked as in the full ranking,
// without sorting more than the window needs.
std::vector<RankedRow> ranked_window(std::vector<BoardEntry> entries, std::size_t lo,
                                     std::size_t hi, std::uint8_t order) {
    const auto before = [order](const BoardEntry& a, const BoardEntry& b) {
        return ranks_before(a, b, order);
    };
    hi = std::min(hi, entries.size());
    std::vector<RankedRow> rows;
    if (lo >= hi) return rows;
    // Moves the lo entries that sort first in front of the window, in no particular order. The
    // partial sort can then start at lo and still yield the rows of a full sort.
    if (lo > 0) std::nth_element(entries.begin(), entries.begin() + lo, entries.end(), before);
    std::partial_sort(entries.begin() + lo, entries.begin() + hi, entries.end(), before);
    // The first row's rank: the rows above it that hold another value, plus one.
    std::size_t shared_from = lo;
    // Equal values are adjacent in the full order, so counting those above the window finds where
    // the shared run starts. With 9, 7, 7 above a first row of 7, lo is 3, shared_from becomes 1
    // and the rank is 2.
    for (std::size_t k = 0; k < lo; ++k) {
        if (entries[k].value == entries[lo].value) --shared_from;
    }
    std::uint32_t rank = rank_at(shared_from);
    for (std::size_t i = lo; i < hi; ++i) {
        // Written as a negated equality so that a NaN, equal to nothing, starts a new rank on each
        // row, while -0 and +0 share one.
        if (i > lo && !(entries[i].value == entries[i - 1].value)) rank = rank_at(i);
        rows.push_back({entries[i].account, entries[i].value, rank});
    }
    return rows;
}

}  // namespace

std::int64_t day_number(std::int64_t seconds) { return floor_div(seconds, 86400); }

std::int64_t period_index(std::uint8_t period, std::int64_t day) {
    if (period == period_daily) return day;
    // Day 0 is a Thursday, so adding 3 puts the week boundary on Monday: day 3 gives 6 / 7 = 0 and
    // day 4 gives 7 / 7 = 1.
    if (period == period_weekly) return floor_div(day + 3, 7);
    return 0;
}

bool valid_id(std::string_view text) {
    if (text.empty() || text.size() > 32) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

double merged_value(std::uint8_t keep, std::uint8_t order, std::optional<double> old,
                    double fresh) {
    if (!old) return fresh;
    if (keep == keep_latest) return fresh;
    if (keep == keep_sum) return std::clamp(*old + fresh, -value_limit, value_limit);
    // A tie keeps the old value, and so does a fresh NaN, because both comparisons with it are
    // false.
    return strictly_better(order, fresh, *old) ? fresh : *old;
}

WritePlan plan_score_writes(const BoardRules& rules, std::span<const PeriodSlot> slots,
                            double fresh) {
    WritePlan plan;
    const auto listed = [&](std::uint8_t p) {
        return std::find(rules.periods.begin(), rules.periods.end(), p) != rules.periods.end();
    };
    // The broadest listed period decides the new-best flag. Daily is also the result when nothing
    // matches; then no slot is primary and the flag stays false.
    const std::uint8_t primary = listed(period_all)      ? period_all
                                 : listed(period_weekly) ? period_weekly
                                                         : period_daily;
    for (const PeriodSlot& slot : slots) {
        if (slot.period == primary && rules.keep == keep_best) {
            plan.new_best = !slot.old || strictly_better(rules.order, fresh, *slot.old);
        }
        if (!slot.old) {
            plan.writes.push_back({slot.period, slot.index, fresh});
            continue;
        }
        const double kept = merged_value(rules.keep, rules.order, slot.old, fresh);
        // An unchanged value is not rewritten, so the entry keeps its earlier write number and its
        // place among ties.
        if (kept == *slot.old) continue;
        plan.writes.push_back({slot.period, slot.index, kept});
    }
    return plan;
}

bool ranks_before(const BoardEntry& a, const BoardEntry& b, std::uint8_t order) {
    const std::int64_t ka = total_order_key(a.value), kb = total_order_key(b.value);
    if (ka != kb) return order == order_asc ? ka < kb : ka > kb;
    // The earlier write wins a tie in either order direction. The account id comes last, so
    // distinct accounts never compare as equivalent and sorting is deterministic.
    if (a.write != b.write) return a.write < b.write;
    return a.account < b.account;
}

std::vector<RankedRow> rank_entries(std::vector<BoardEntry> entries, std::uint8_t order) {
    // Read before the move, since arguments are evaluated in no fixed order.
    const std::size_t n = entries.size();
    return ranked_window(std::move(entries), 0, n, order);
}

std::vector<RankedRow> rank_friends(std::span<const BoardEntry> entries, std::int64_t player,
                                    const FriendsList& friends, std::uint8_t order) {
    // The player belongs to the circle even with no friends; sorting it allows the binary search
    // below.
    std::vector<std::int64_t> circle{player};
    for (const auto& [account, relation] : friends) {
        if (relation == relation_friend) circle.push_back(account);
    }
    std::sort(circle.begin(), circle.end());
    std::vector<BoardEntry> kept;
    for (const BoardEntry& e : entries) {
        if (std::binary_search(circle.begin(), circle.end(), e.account)) kept.push_back(e);
    }
    return rank_entries(std::move(kept), order);
}

RankedPage rank_page(std::span<const BoardEntry> entries, std::uint8_t order, std::uint8_t scope,
                     std::optional<std::int64_t> player, const FriendsList& friends,
                     std::uint32_t limit) {
    RankedPage page;
    std::optional<std::size_t> position;
    if (player) {
        const auto own = std::find_if(entries.begin(), entries.end(),
                                      [&](const BoardEntry& e) { return e.account == *player; });
        if (own != entries.end()) {
            std::size_t above = 0, shared = 0;
            // One pass finds both numbers without sorting: `above` is the player's sorted
            // position, and removing those with an equal value gives the shared rank. For 10, 10
            // (own), 8 the position is 1 and the rank 1.
            for (const BoardEntry& e : entries) {
                if (!ranks_before(e, *own, order)) continue;
                ++above;
                if (e.value == own->value) ++shared;
            }
            position = above;
            page.mine = RankedRow{own->account, own->value, rank_at(above - shared)};
        }
    }
    const std::vector<BoardEntry> all(entries.begin(), entries.end());
    if (scope == scope_top) {
        page.rows = ranked_window(all, 0, limit, order);
    } else if (scope == scope_around) {
        if (position) {
            // The lower bound is guarded because the subtraction is unsigned; ranked_window cuts
            // the upper one. Position 2 gives rows 0 to 7, and `limit` plays no part in this
            // scope.
            const std::size_t lo = *position > around_reach ? *position - around_reach : 0;
            page.rows = ranked_window(all, lo, *position + around_reach + 1, order);
        }
    } else if (scope == scope_friends && player) {
        page.rows = rank_friends(entries, *player, friends, order);
        // Cut after ranking, so the remaining rows keep their ranks within the circle.
        if (page.rows.size() > limit) page.rows.resize(limit);
    }
    return page;
}

}  // namespace morva::social
