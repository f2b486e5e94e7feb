/*
 * Lines are cut first and counted after, so the byte total covers them as stored, and trimming
 * then drops lines from the front. Trimming leaves the running count alone, so the oldest kept
 * line's mark is the count less the lines held.
 */
#include "dravo/dravo-server/lines/console_ring.h"

#include <fmt/format.h>

#include "lib/base/text.h"

namespace dravo::server {
namespace {

// Room for the mark: " … (", a count of at most 20 digits and " bytes cut)".
constexpr std::size_t cut_mark_room = 40;

}  // namespace

std::string cut_console_line(std::string line) {
    if (line.size() <= console_line_bytes) return line;
    const std::size_t kept =
        base::cut_at_byte_limit(line, console_line_bytes - cut_mark_room).size();
    // Built before the resize, while the full length is still known: 16385 ASCII bytes keep 16344
    // and report 41 cut.
    const std::string mark = fmt::format(" … ({} bytes cut)", line.size() - kept);
    line.resize(kept);
    line += mark;
    line.shrink_to_fit();
    return line;
}

void keep_console_line(ConsoleRing& ring, std::string line) {
    line = cut_console_line(std::move(line));
    ring.bytes += line.size();
    ring.lines.push_back(std::move(line));
    ++ring.count;
    while (ring.lines.size() > console_ring_lines ||
           (ring.bytes > console_ring_bytes && ring.lines.size() > 1)) {
        ring.bytes -= ring.lines.front().size();
        ring.lines.pop_front();
    }
}

ConsoleSince console_since(const ConsoleRing& ring, std::optional<std::uint64_t> since) {
    const std::uint64_t oldest = ring.count - ring.lines.size();
    std::size_t from = 0;
    if (since && *since >= oldest) {
        // With 2005 counted and 2000 kept, the oldest mark is 5, so mark 2003 starts at index
        // 1998.
        from = *since >= ring.count ? ring.lines.size() : static_cast<std::size_t>(*since - oldest);
    }
    ConsoleSince out;
    out.lines.assign(ring.lines.begin() + static_cast<std::ptrdiff_t>(from), ring.lines.end());
    out.next = ring.count;
    return out;
}

}  // namespace dravo::server
