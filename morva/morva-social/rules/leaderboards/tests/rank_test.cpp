// The leaderboard ranking rules: days and weeks on both sides of 1970, ids, keep rules, write
// plans with the new-best flag, the order of entries (-0 and NaN), competition ranks and pages.
#include "morva/morva-social/rules/leaderboards/rank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace morva::social {
namespace {

// Each row gives a second count with its expected day and week. The negative rows fail if division
// truncates toward zero: -86401 seconds must be day -2, not -1.
TEST(Rank, DaysAndPeriods) {
    struct Case {
        std::int64_t seconds, day, week;
    };
    const Case cases[] = {
        {-1, -1, 0},           // Wednesday 1969-12-31
        {0, 0, 0},             // Thursday
        {86399, 0, 0},         //
        {86400, 1, 0},         //
        {3 * 86400, 3, 0},     // Sunday 1970-01-04
        {4 * 86400, 4, 1},     // Monday 1970-01-05
        {-3 * 86400, -3, 0},   // Monday 1969-12-29
        {-4 * 86400, -4, -1},  // Sunday 1969-12-28
        {-86401, -2, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(day_number(c.seconds), c.day) << c.seconds;
        EXPECT_EQ(period_index(period_daily, c.day), c.day);
        // The week is derived from the expected day, not from day_number's result, so an error in
        // one function does not hide an error in the other.
        EXPECT_EQ(period_index(period_weekly, c.day), c.week) << c.day;
        EXPECT_EQ(period_index(period_all, c.day), 0);
    }
}

TEST(Rank, ValidIds) {
    EXPECT_TRUE(valid_id("a_1"));
    EXPECT_TRUE(valid_id(std::string(32, 'z')));
    // In turn: empty, an upper-case letter, a hyphen, a space, and a two-byte UTF-8 letter whose
    // bytes all fall outside the allowed ranges.
    for (const char* bad : {"", "Abc", "a-b", "a b", "\xc3\xa9"})
        EXPECT_FALSE(valid_id(bad)) << bad;
    EXPECT_FALSE(valid_id(std::string(33, 'a')));
}

TEST(Rank, MergedValues) {
    const double nan = std::nan("");
    struct Case {
        std::uint8_t keep, order;
        std::optional<double> old;
        double fresh, kept;
    };
    // The sums reach 1.4e15 in magnitude and must stop at 1e15 on either side. The NaN row shows
    // that a value which compares as neither better nor worse leaves the old one in place, and the
    // rows without an old value give the fresh one under every keep rule.
    const Case cases[] = {
        {keep_sum, order_desc, 9e14, 5e14, 1e15},   {keep_sum, order_desc, -9e14, -5e14, -1e15},
        {keep_best, order_asc, 61, 60, 60},         {keep_best, order_asc, 60, 61, 60},
        {keep_best, order_desc, 60, 61, 61},        {keep_best, order_desc, 60, nan, 60},
        {keep_latest, order_asc, 5, 3, 3},          {keep_best, order_desc, std::nullopt, 4, 4},
        {keep_sum, order_desc, std::nullopt, 4, 4}, {keep_latest, order_desc, std::nullopt, 4, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(merged_value(c.keep, c.order, c.old, c.fresh), c.kept)
            << int(c.keep) << " " << c.fresh;
    }
}

TEST(Rank, WritePlans) {
    // The keep rule set here is only a starting value; each case overrides it in its own copy of
    // the rules.
    const BoardRules daily_weekly{"b", {period_daily, period_weekly}, order_desc, keep_best};
    const BoardRules all_daily{"b", {period_all, period_daily}, order_desc, keep_best};
    struct Case {
        const BoardRules* rules;
        std::uint8_t keep;
        // One old value per period, in the order of the rules' periods; none means the account has
        // no entry in that bucket yet.
        std::vector<std::optional<double>> olds;
        double fresh;
        std::vector<double> written;  // values, in the board's period order
        std::size_t first_period;     // position of the first write
        bool new_best;
    };
    // With old values 45 and none, a fresh 41 loses to the all-time 45 but opens the daily bucket,
    // so the single write is at position 1 and is no new best. Adding 0 to a sum, or repeating the
    // latest value, changes nothing and therefore writes nothing.
    const Case cases[] = {
        // The weekly period is the primary one: worse than the week's best, new for the day.
        {&daily_weekly, keep_best, {std::nullopt, 50}, 40, {40}, 0, false},
        {&all_daily, keep_best, {std::nullopt, std::nullopt}, 40, {40, 40}, 0, true},
        {&all_daily, keep_best, {40, 40}, 40, {}, 0, false},
        {&all_daily, keep_best, {40, 40}, 41, {41, 41}, 0, true},
        {&all_daily, keep_best, {45, std::nullopt}, 41, {41}, 1, false},
        {&all_daily, keep_latest, {std::nullopt, std::nullopt}, 1, {1, 1}, 0, false},
        {&all_daily, keep_latest, {1, 1}, 1, {}, 0, false},
        {&all_daily, keep_sum, {3, 3}, 0, {}, 0, false},
        {&all_daily, keep_sum, {3, std::nullopt}, 2, {5, 2}, 0, false},
    };
    for (const Case& c : cases) {
        BoardRules rules = *c.rules;
        rules.keep = c.keep;
        std::vector<PeriodSlot> slots;
        for (std::size_t i = 0; i < rules.periods.size(); ++i) {
            // Indexes 10, 11 and so on are made up, which is enough because the plan must hand
            // back each slot's index unchanged and never derive it from a day.
            slots.push_back({rules.periods[i], static_cast<std::int64_t>(10 + i), c.olds[i]});
        }
        const WritePlan plan = plan_score_writes(rules, slots, c.fresh);
        // Asserted rather than expected, because the loop below indexes the plan by the expected
        // count.
        ASSERT_EQ(plan.writes.size(), c.written.size()) << c.fresh;
        for (std::size_t i = 0; i < c.written.size(); ++i) {
            EXPECT_EQ(plan.writes[i].value, c.written[i]);
            // The expected writes must cover consecutive periods from first_period on; a case that
            // skips a period in the middle would need another layout.
            EXPECT_EQ(plan.writes[i].period, rules.periods[c.first_period + i]);
            EXPECT_EQ(plan.writes[i].index, static_cast<std::int64_t>(10 + c.first_period + i));
        }
        EXPECT_EQ(plan.new_best, c.new_best) << c.fresh;
    }
}

// Leaves the value out so that rows holding NaN can still be compared with ==.
std::vector<std::pair<std::int64_t, std::uint32_t>> accounts_and_ranks(
    const std::vector<RankedRow>& rows) {
    std::vector<std::pair<std::int64_t, std::uint32_t>> out;
    for (const RankedRow& r : rows) out.emplace_back(r.account, r.rank);
    return out;
}

TEST(Rank, OrderAndCompetitionRanks) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    using Rows = std::vector<std::pair<std::int64_t, std::uint32_t>>;
    struct Case {
        std::vector<BoardEntry> entries;
        std::uint8_t order;
        Rows ranked;
    };
    // In the NaN case accounts 1 and 5 hold the same bits, so the write number orders them, yet
    // they get ranks 4 and 5 because a NaN shares its rank with nothing.
    const Case cases[] = {
        // Equal values: the earlier write first, both share the rank; the next skips.
        {{{1, 10, 5}, {2, 10, 3}, {3, 8, 1}}, order_desc, {{2, 1}, {1, 1}, {3, 3}}},
        // Same value and write: by account.
        {{{9, 1, 1}, {4, 1, 1}}, order_asc, {{4, 1}, {9, 1}}},
        // -0 sorts before +0 and shares its rank.
        {{{1, 0.0, 1}, {2, -0.0, 2}, {3, -1, 3}}, order_asc, {{3, 1}, {2, 2}, {1, 2}}},
        // NaN after +inf (sign clear), before -inf (sign set); NaN equals nothing.
        {{{1, nan, 1}, {2, inf, 2}, {3, -nan, 3}, {4, -inf, 4}, {5, nan, 5}},
         order_asc,
         {{3, 1}, {4, 2}, {2, 3}, {1, 4}, {5, 5}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(accounts_and_ranks(rank_entries(c.entries, c.order)), c.ranked);
    }
}

// Values fall from 100 as account ids rise from 1, so in descending order account k has rank k and
// sits at position k - 1. The subtraction is unsigned, so n must not exceed 101.
std::vector<BoardEntry> bucket(std::size_t n) {
    std::vector<BoardEntry> out;
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back({static_cast<std::int64_t>(i + 1), static_cast<double>(100 - i),
                       static_cast<std::int64_t>(i)});
    }
    return out;
}

TEST(Rank, Pages) {
    const FriendsList none;
    struct Case {
        std::size_t n;
        std::uint8_t scope;
        std::optional<std::int64_t> player;
        std::uint32_t limit;
        std::size_t first, count;  // the rows as positions of the full ranking
        bool mine;
    };
    // Player 3 of 20 is at position 2, so the window is cut at the top to positions 0 to 7, 8
    // rows; player 20 is at 19 and gets 14 to 19, 6 rows. Limits 0 and 99 on these rows show that
    // the around scope ignores the limit. With scope top and limit 0 the page has no rows but
    // still carries the player's own.
    const Case cases[] = {
        {20, scope_around, 3, 0, 0, 8, true},
        {20, scope_around, 1, 0, 0, 6, true},
        {20, scope_around, 20, 99, 14, 6, true},
        {20, scope_around, 50, 10, 0, 0, false},
        {20, scope_around, std::nullopt, 10, 0, 0, false},
        {3, scope_top, 2, 10, 0, 3, true},
        {3, scope_top, 2, 0, 0, 0, true},
        {0, scope_top, 2, 10, 0, 0, false},
        {0, scope_friends, 2, 10, 0, 0, false},
        {5, scope_friends, std::nullopt, 10, 0, 0, false},
    };
    for (const Case& c : cases) {
        const auto entries = bucket(c.n);
        const RankedPage page = rank_page(entries, order_desc, c.scope, c.player, none, c.limit);
        const auto full = rank_entries(entries, order_desc);
        // Stops the test on a wrong size, since the next loop reads both lists up to the expected
        // count.
        ASSERT_EQ(page.rows.size(), c.count) << c.n << " " << int(c.scope);
        for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(page.rows[i], full[c.first + i]);
        EXPECT_EQ(page.mine.has_value(), c.mine);
    }
}

TEST(Rank, FriendsRankAmongThemselves) {
    const auto entries = bucket(10);
    // Only relation 3 counts; the player's own rank stays the whole bucket's.
    const FriendsList friends{{2, 3}, {9, 3}, {5, 1}, {77, 3}};
    const RankedPage page = rank_page(entries, order_desc, scope_friends, 6, friends, 10);
    using Rows = std::vector<std::pair<std::int64_t, std::uint32_t>>;
    // Account 5 is left out for its relation code and 77 because it has no entry. The others are
    // ranked afresh from 1, so account 6, sixth in the bucket, comes second here.
    EXPECT_EQ(accounts_and_ranks(page.rows), (Rows{{2, 1}, {6, 2}, {9, 3}}));
    EXPECT_EQ(page.mine->rank, 6u);
    const RankedPage alone = rank_page(entries, order_desc, scope_friends, 6, {}, 10);
    // An empty friends list still yields the player's own row.
    EXPECT_EQ(accounts_and_ranks(alone.rows), (Rows{{6, 1}}));
    const RankedPage cut = rank_page(entries, order_desc, scope_friends, 6, friends, 2);
    EXPECT_EQ(cut.rows.size(), 2u);
}

// Rows alike, NaN values matched by their bits.
bool same_rows(std::span<const RankedRow> a, std::span<const RankedRow> b) {
    // The four-iterator form also fails on different lengths. Bits are compared because == would
    // reject equal NaNs and accept -0 for +0, hiding a wrong order between the two zeros.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.account == y.account && x.rank == y.rank &&
               std::bit_cast<std::uint64_t>(x.value) == std::bit_cast<std::uint64_t>(y.value);
    });
}

// Pages over buckets full of ties, zeros of both signs and NaNs equal those cut from the full
// ranking.
TEST(Rank, PagesEqualTheFullRanking) {
    // A fixed seed gives the same buckets on each run, so a failing round can be repeated.
    std::mt19937_64 random(7);
    // With so few values for up to 39 entries, ties are frequent, including ones that cross the
    // edge of a window.
    const double values[] = {1, 2, 2, 0.0, -0.0, std::nan(""), -std::nan(""), 5};
    for (int round = 0; round < 200; ++round) {
        std::vector<BoardEntry> entries;
        const std::size_t n = random() % 40;
        for (std::size_t i = 0; i < n; ++i) {
            // Write numbers repeat as well, from 0 to 4, so some ties are left for the account id
            // to settle.
            entries.push_back({static_cast<std::int64_t>(i + 1), values[random() % 8],
                               static_cast<std::int64_t>(random() % 5)});
        }
        const std::uint8_t order = random() % 2;
        const auto full = rank_entries(entries, order);
        // Drawn from 0 to n + 1 while accounts run from 1 to n, so both ends stand for a player
        // without an entry.
        const std::int64_t player = static_cast<std::int64_t>(random() % (n + 2));
        const auto limit = static_cast<std::uint32_t>(random() % 12);
        const RankedPage top = rank_page(entries, order, scope_top, player, {}, limit);
        const RankedPage around = rank_page(entries, order, scope_around, player, {}, limit);
        // The limit can exceed the bucket size, and the assertion keeps first() below within the
        // full ranking.
        ASSERT_EQ(top.rows.size(), std::min<std::size_t>(limit, n));
        EXPECT_TRUE(same_rows(top.rows, std::span(full).first(top.rows.size())));
        const auto at = std::find_if(full.begin(), full.end(),
                                     [&](const RankedRow& r) { return r.account == player; });
        if (at == full.end()) {
            EXPECT_FALSE(top.mine);
            EXPECT_TRUE(around.rows.empty());
            continue;
        }
        ASSERT_TRUE(top.mine);
        // rank_page finds this row by counting entries, not by sorting, so the match checks two
        // separate computations of the rank.
        EXPECT_TRUE(same_rows(std::span(&*top.mine, 1), std::span(&*at, 1)));
        const std::size_t i = static_cast<std::size_t>(at - full.begin());
        // The expected window is worked out from the full ranking: i = 10 with n = 39 gives
        // positions 5 to 15, 11 rows.
        const std::size_t lo = i > 5 ? i - 5 : 0, hi = std::min(i + 6, n);
        EXPECT_TRUE(same_rows(around.rows, std::span(full).subspan(lo, hi - lo))) << round;
    }
}

}  // namespace
}  // namespace morva::social
