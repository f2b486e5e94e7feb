// The local board store: accounts by name, buckets by period and day, write numbers that order
// equal values (also after a submission that wrote nothing), and empty answers for the unknown.
#include "morva/morva-social/rules/leaderboards/local_boards.h"

#include <gtest/gtest.h>

namespace morva::social {
namespace {

TEST(LocalBoards, AccountsByName) {
    LocalBoards boards;
    EXPECT_EQ(boards.account_id("ann"), 1);
    EXPECT_EQ(boards.account_id("bo"), 2);
    EXPECT_EQ(boards.account_id("ann"), 1);
    EXPECT_EQ(boards.account_id("Ann"), 3);
    EXPECT_EQ(boards.account_name(2), "bo");
    EXPECT_EQ(boards.account_name(4), "");
    EXPECT_EQ(boards.account_name(0), "");
}

TEST(LocalBoards, EqualValuesRankByFirstWrite) {
    LocalBoards boards;
    const BoardRules rules{"coins", {period_all}, order_desc, keep_best};
    EXPECT_TRUE(boards.record_score(rules, 1, 50, 0));
    EXPECT_FALSE(boards.record_score(rules, 1, 40, 0));  // writes nothing, counts a write
    EXPECT_TRUE(boards.record_score(rules, 2, 50, 0));
    const auto entries = boards.board_entries("coins", period_all, 0);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].write, 1);
    EXPECT_EQ(entries[1].write, 3);
    const RankedPage page = rank_page(entries, order_desc, scope_top, 2, {}, 10);
    ASSERT_EQ(page.rows.size(), 2u);
    EXPECT_EQ(page.rows[0].account, 1);
    EXPECT_EQ(page.rows[1].rank, 1u);
}

TEST(LocalBoards, WeeksStartNewBuckets) {
    LocalBoards boards;
    const BoardRules rules{"laps", {period_all, period_weekly}, order_asc, keep_best};
    const std::int64_t sunday = 3, monday = 4;
    EXPECT_TRUE(boards.record_score(rules, 1, 30, sunday));
    EXPECT_FALSE(boards.record_score(rules, 1, 35, monday));
    EXPECT_EQ(boards.board_entries("laps", period_weekly, sunday).at(0).value, 30);
    EXPECT_EQ(boards.board_entries("laps", period_weekly, monday).at(0).value, 35);
    EXPECT_EQ(boards.board_entries("laps", period_all, monday).at(0).value, 30);
    EXPECT_TRUE(boards.board_entries("laps", period_daily, monday).empty());
    EXPECT_TRUE(boards.board_entries("nobody", period_all, monday).empty());
}

}  // namespace
}  // namespace morva::social
