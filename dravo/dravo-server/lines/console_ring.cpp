#include "dravo/dravo-server/lines/console_ring.h"

namespace dravo::server {

void keep_console_line(ConsoleRing& ring, std::string line) {
    ring.lines.push_back(std::move(line));
    ++ring.count;
    if (ring.lines.size() > console_ring_lines) ring.lines.pop_front();
}

ConsoleSince console_since(const ConsoleRing& ring, std::optional<std::uint64_t> since) {
    const std::uint64_t oldest = ring.count - ring.lines.size();
    std::size_t from = 0;
    if (since && *since >= oldest) {
        from = *since >= ring.count ? ring.lines.size() : static_cast<std::size_t>(*since - oldest);
    }
    ConsoleSince out;
    out.lines.assign(ring.lines.begin() + static_cast<std::ptrdiff_t>(from), ring.lines.end());
    out.next = ring.count;
    return out;
}

}  // namespace dravo::server
