#pragma once
// Standard output under host control: host lines ("host: " followed by one compact JSON
// object with its members in ascending name order) and the game's log lines, which are
// written so that none of them can pass for a host line.

#include <string>
#include <string_view>

namespace dravo::server {

/// Writes "host: ", the JSON text and a line feed on standard output, and flushes it.
void write_host_line(const std::string& json);

/// A game log line as it goes out: carriage returns and line feeds inside it written as "\r"
/// and "\n", and a space put before a leading "host:".
std::string game_log_line(std::string_view text);

/// Writes `game_log_line(text)` and a line feed on standard output.
void write_game_log_line(std::string_view text);

}  // namespace dravo::server
