#include "dravo/dravo-server/lines/console_ring.h"

#include <gtest/gtest.h>

#include <string>

namespace dravo::server {
namespace {

ConsoleRing ring_of(std::size_t n) {
    ConsoleRing ring;
    for (std::size_t i = 0; i < n; ++i) keep_console_line(ring, "line " + std::to_string(i));
    return ring;
}

TEST(ConsoleRing, MarksCountEveryKeptLine) {
    const ConsoleRing three = ring_of(3);
    struct Case {
        std::optional<std::uint64_t> since;
        std::size_t lines;
    };
    for (const Case c : {Case{std::nullopt, 3}, Case{0, 3}, Case{1, 2}, Case{3, 0}, Case{9, 0}}) {
        const ConsoleSince got = console_since(three, c.since);
        EXPECT_EQ(got.lines.size(), c.lines) << c.since.value_or(99);
        EXPECT_EQ(got.next, 3u);
    }
    EXPECT_EQ(console_since(three, 2).lines, std::vector<std::string>{"line 2"});
}

TEST(ConsoleRing, KeepsTheNewestLinesAndAnOldMarkGetsThemAll) {
    const ConsoleRing full = ring_of(console_ring_lines + 5);
    EXPECT_EQ(full.lines.size(), console_ring_lines);
    EXPECT_EQ(full.lines.front(), "line 5");
    EXPECT_EQ(console_since(full, 2).lines.size(), console_ring_lines);
    const ConsoleSince tail = console_since(full, console_ring_lines + 3);
    EXPECT_EQ(tail.lines, (std::vector<std::string>{"line 2003", "line 2004"}));
    EXPECT_EQ(tail.next, console_ring_lines + 5);
}

}  // namespace
}  // namespace dravo::server
