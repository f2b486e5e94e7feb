// The listing rules as tables: tags trimmed, lower-cased, checked for length and characters,
// repeats dropped, at most eight; descriptions counted before trimming.

#include "apps/cli/commands/platform/listing_rules.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

TEST(ListingRules, TagTable) {
    using Tags = std::vector<std::string>;
    struct Case {
        const char* name;
        Tags tags;
        std::expected<Tags, ListingProblem> result;
    };
    const Case cases[] = {
        {"trimmed, lowered, repeats dropped",
         {"  Racing ", "racing", "PvP"},
         Tags{"racing", "pvp"}},
        {"one byte", {"a"}, std::unexpected(ListingProblem::Length)},
        {"21 bytes", {std::string(21, 'a')}, std::unexpected(ListingProblem::Length)},
        {"20 bytes", {std::string(20, 'a')}, Tags{std::string(20, 'a')}},
        {"empty", {""}, std::unexpected(ListingProblem::Length)},
        {"a blank inside", {"co op"}, std::unexpected(ListingProblem::Characters)},
        {"an exclamation mark", {"wow!"}, std::unexpected(ListingProblem::Characters)},
        {"one accented letter", {"\xc3\xa9"}, std::unexpected(ListingProblem::Characters)},
        {"the first refusal ends it", {"ok", "x", "a b"}, std::unexpected(ListingProblem::Length)},
        {"nine distinct",
         {"t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9"},
         std::unexpected(ListingProblem::TooMany)},
        {"nine with two repeats",
         {"t1", "t2", "t3", "T1", "t4", "t5", " t2", "t6", "t7"},
         Tags{"t1", "t2", "t3", "t4", "t5", "t6", "t7"}},
        {"no tags", {}, Tags{}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalize_listing_tags(c.tags), c.result) << c.name;
    }
    EXPECT_EQ(listing_problem_name(ListingProblem::TooMany), "TooMany");
}

TEST(ListingRules, DescriptionsCountBeforeTrimming) {
    const std::string exact(2000, 'x');
    EXPECT_EQ(normalize_listing_description(exact), exact);
    EXPECT_EQ(normalize_listing_description(std::string(2001, 'x')),
              std::unexpected(ListingProblem::Length));
    EXPECT_EQ(normalize_listing_description("  " + std::string(1999, 'x') + "  "),
              std::unexpected(ListingProblem::Length));
    std::string accented;
    for (int i = 0; i < 2000; ++i) accented += "\xc3\xa9";
    EXPECT_EQ(normalize_listing_description(accented), accented) << "characters, not bytes";
    EXPECT_EQ(normalize_listing_description(" \u2003 a game \n"), "a game");
}

}  // namespace
}  // namespace cli
