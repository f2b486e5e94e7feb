#pragma once
// The room's console ring: the newest console lines kept for the MCP endpoint, with the count
// of every line ever kept; a line's mark is its place in that count (the first line is 0). The
// ring is bounded in lines and in bytes: a line longer than `console_line_bytes` is kept cut,
// with a mark that says how much was cut, and the oldest lines go past either limit, so a game
// that logs long lines cannot make it hold more than a few megabytes.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace dravo::server {

/// Lines the ring keeps.
inline constexpr std::size_t console_ring_lines = 2000;
/// The longest console line the ring keeps and the studio forwards (bytes, its cut mark
/// included): 50 of them, one forwarding window, fit in one studio message.
inline constexpr std::size_t console_line_bytes = 16384;
/// Bytes of lines the ring keeps at most; the newest line is always kept.
inline constexpr std::size_t console_ring_bytes = 4u << 20;

/// The lines after a mark and the mark to ask with next.
struct ConsoleSince {
    std::vector<std::string> lines;
    std::uint64_t next = 0;
    bool operator==(const ConsoleSince&) const = default;
};

struct ConsoleRing {
    std::deque<std::string> lines;
    /// Every line ever kept.
    std::uint64_t count = 0;
    /// The bytes of the kept lines.
    std::size_t bytes = 0;
};

/// `line` as the console keeps it: unchanged up to `console_line_bytes`; a longer one cut to
/// its longest prefix that ends on a character boundary and leaves room for the mark
/// " … ({} bytes cut)" (the count of bytes taken off), so that the whole is within the limit.
/// A cut line is not cut again.
std::string cut_console_line(std::string line);

/// Keeps `line`, cut as `cut_console_line` cuts it; the oldest lines go past either limit.
void keep_console_line(ConsoleRing& ring, std::string line);

/// The kept lines whose mark is `since` or later; every kept line without a mark or with one
/// older than the oldest kept line; none from the count on. The next mark is the count.
ConsoleSince console_since(const ConsoleRing& ring, std::optional<std::uint64_t> since);

}  // namespace dravo::server
