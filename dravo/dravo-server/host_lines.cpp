/*
 * Builds the whole line first, then writes it with one call and flushes it.
 */
#include "dravo/dravo-server/host_lines.h"

#include <cstdio>

namespace dravo::server {

void write_host_line(const std::string& json) {
    const std::string line = "host: " + json + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace dravo::server
