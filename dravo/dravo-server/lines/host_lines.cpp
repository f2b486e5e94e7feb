/*
 * Each writer builds its whole line, line feed included, before a single write, and flushes so
 * that a reader on a pipe need not wait for the buffer to fill.
 */
#include "dravo/dravo-server/lines/host_lines.h"

#include <cstdio>

namespace dravo::server {

void write_host_line(const std::string& json) {
    const std::string line = "host: " + json + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

std::string game_log_line(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 1);
    // Checking the start is enough: line feeds inside the text are escaped below, so no later
    // "host:" can begin a line.
    if (text.starts_with("host:")) out += ' ';
    for (const char c : text) {
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

void write_game_log_line(std::string_view text) {
    const std::string line = game_log_line(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace dravo::server
