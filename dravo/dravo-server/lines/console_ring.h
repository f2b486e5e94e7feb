#pragma once
// The room's console ring: the newest console lines kept for the MCP endpoint, with the count
// of every line ever kept; a line's mark is its place in that count (the first line is 0).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace dravo::server {

/// Lines the ring keeps.
inline constexpr std::size_t console_ring_lines = 2000;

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
};

/// Keeps `line`; the oldest goes past the limit.
void keep_console_line(ConsoleRing& ring, std::string line);

/// The kept lines whose mark is `since` or later; every kept line without a mark or with one
/// older than the oldest kept line; none from the count on. The next mark is the count.
ConsoleSince console_since(const ConsoleRing& ring, std::optional<std::uint64_t> since);

}  // namespace dravo::server
