#include "dravo/dravo-server/lines/console_ring.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/base/text.h"

namespace dravo::server {
namespace {

// A fresh ring counts from 0, so the text "line i" also names that line's mark.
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
    // Covers no mark, the oldest mark, one in the middle, one equal to the count and one past it;
    // the last two give no lines.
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
    // Mark 2 was trimmed away, as the oldest kept is now 5, so the whole ring comes back.
    EXPECT_EQ(console_since(full, 2).lines.size(), console_ring_lines);
    const ConsoleSince tail = console_since(full, console_ring_lines + 3);
    EXPECT_EQ(tail.lines, (std::vector<std::string>{"line 2003", "line 2004"}));
    EXPECT_EQ(tail.next, console_ring_lines + 5);
}

TEST(ConsoleRing, ALongLineIsCutWithAMark) {
    const std::string limit(console_line_bytes, 'a');
    EXPECT_EQ(cut_console_line(limit), limit);
    struct Case {
        const char* name;
        std::string line;
    };
    // A three-byte character across the cut is not split.
    std::string across(console_line_bytes - 41, 'b');
    // The cut limit is 16344 bytes and the first three-byte character starts at offset 16343, so
    // it must go whole: 16343 bytes are kept and 106 reported cut.
    across += "\u20ac\u20ac" + std::string(100, 'c');
    for (const Case& c : {Case{"one byte over", limit + "a"}, Case{"a mebibyte", std::string(1 << 20, 'x')},
                          Case{"a character across the cut", across}}) {
        const std::string cut = cut_console_line(c.line);
        EXPECT_LE(cut.size(), console_line_bytes) << c.name;
        EXPECT_TRUE(base::is_valid_utf8(cut)) << c.name;
        const std::size_t kept = cut.find(" \u2026 (");
        ASSERT_NE(kept, std::string::npos) << c.name;
        // Together with the next check this ties the mark's number to the bytes really missing
        // from the original.
        EXPECT_EQ(cut.substr(0, kept), c.line.substr(0, kept)) << c.name;
        EXPECT_EQ(cut.substr(kept), " \u2026 (" + std::to_string(c.line.size() - kept) + " bytes cut)")
            << c.name;
        EXPECT_EQ(cut_console_line(cut), cut) << c.name;
    }
}

// A game that logs a mebibyte a line: the ring holds at most its bytes, every kept line is cut,
// and the newest lines are there with their marks.
TEST(ConsoleRing, AFloodOfLongLinesKeepsTheRingBounded) {
    ConsoleRing ring;
    const std::size_t flood = 600;
    for (std::size_t i = 0; i < flood; ++i) {
        std::string line = "line " + std::to_string(i) + " ";
        // Resizing pads after the number, so each line can still be told apart once its tail is
        // cut.
        line.resize(1 << 20, 'x');
        keep_console_line(ring, std::move(line));
        ASSERT_LE(ring.bytes, console_ring_bytes);
    }
    EXPECT_EQ(ring.count, flood);
    // No kept line is over 16384 bytes, so 4 MiB has room for at least 256 of them; fewer would
    // mean the ring trims too much.
    ASSERT_GE(ring.lines.size(), console_ring_bytes / console_line_bytes);
    std::size_t bytes = 0;
    for (const std::string& line : ring.lines) bytes += line.size();
    // The running total must equal a fresh sum, or the byte limit would drift as lines come and
    // go.
    EXPECT_EQ(bytes, ring.bytes);
    const ConsoleSince newest = console_since(ring, flood - 1);
    ASSERT_EQ(newest.lines.size(), 1u);
    EXPECT_TRUE(newest.lines[0].starts_with("line 599 xxx")) << newest.lines[0].substr(0, 20);
    EXPECT_TRUE(newest.lines[0].ends_with(" bytes cut)"));
    // The kept lines are the newest ones, in order.
    const ConsoleSince all = console_since(ring, std::nullopt);
    // The first kept line's number follows from how many are left: with 256 kept of 600 it is 344.
    const std::size_t first = flood - all.lines.size();
    for (std::size_t i = 0; i < all.lines.size(); ++i) {
        ASSERT_TRUE(all.lines[i].starts_with("line " + std::to_string(first + i) + " ")) << i;
    }
    // Short lines after the flood push the long ones out by count, as before.
    for (std::size_t i = 0; i < console_ring_lines; ++i) keep_console_line(ring, "short");
    // Exactly 2000 five-byte lines remain, 10000 bytes, which also shows that the long lines'
    // sizes were taken off as they left.
    EXPECT_EQ(ring.bytes, console_ring_lines * 5);
}

}  // namespace
}  // namespace dravo::server
