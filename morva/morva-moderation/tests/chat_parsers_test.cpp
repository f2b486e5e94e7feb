/*
 * Checks the report parser and the bot eviction count with tables of inputs and exact results.
 * Each row is independent, and a failing row prints its input while the rest still run.
 */
#include <gtest/gtest.h>

#include "morva/morva-moderation/fill_seats.h"
#include "morva/morva-moderation/report_command.h"

namespace morva::moderation {
namespace {

TEST(ReportCommand, ParseTable) {
    // Rows that expect the usage answer need a std::string, the variant's second alternative,
    // while report_usage is a string_view.
    const std::string usage(report_usage);
    struct Case {
        std::string text;
        std::optional<std::variant<ReportCommand, std::string>> expected;
    } cases[] = {
        {"/report", usage},
        {"  /REPORT  ", usage},
        {"/report @@Ann", ReportCommand{"Ann", 7, ""}},
        {"/report Ann SPAM buy  gold   now", ReportCommand{"Ann", 6, "buy gold now"}},
        {"/report Ann rude words", ReportCommand{"Ann", 7, "rude words"}},
        {"/report Ann child_safety", ReportCommand{"Ann", 0, ""}},
        {"/reporting Ann", std::nullopt},
        {"report Ann", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_report_command(c.text), c.expected) << c.text;
    // Details are cut at 1000 characters, not bytes.
    std::string long_text;
    // Each "é" takes two bytes in UTF-8, so 1200 of them are 2400 bytes and the cut at 1000
    // characters leaves 2000.
    for (int i = 0; i < 1200; ++i) long_text += "é";
    const auto cut = parse_report_command("/report Ann other " + long_text);
    EXPECT_EQ(std::get<ReportCommand>(*cut).text.size(), 2000u);
    EXPECT_EQ(report_reason_word(3), "harassment");
}

TEST(FillSeats, BotsToEvictTable) {
    struct Case {
        std::uint32_t players, playing, spectating, limit;
        BotEviction expected;
    } cases[] = {
        {10, 3, 2, 10, {0, 1}},                         // full room: a spectating bot leaves first
        {10, 3, 0, 10, {1, 0}}, {5, 3, 2, 10, {0, 0}},  // below the limit
        {12, 1, 1, 10, {1, 1}},                         // over by three, only two bots
        {0, 0, 0, 0, {0, 0}},   {0xFFFFFFFF, 0xFFFFFFFF, 5, 1, {0xFFFFFFF9, 5}},  // sums saturate
    };
    // In the last row players plus one stays at 0xFFFFFFFF, which is 0xFFFFFFFE over the limit of
    // 1; five spectating bots go first and 0xFFFFFFF9 playing ones make up the rest.
    for (const Case& c : cases) {
        EXPECT_EQ(bots_to_evict(c.players, c.playing, c.spectating, c.limit), c.expected)
            << c.players << " " << c.limit;
    }
}

}  // namespace
}  // namespace morva::moderation
