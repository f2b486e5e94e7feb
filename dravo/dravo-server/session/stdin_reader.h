#pragma once
// Host control over standard input: a reader thread takes one JSON object per line; a "bots"
// count becomes a new fill-bot allowance, and the end of input wakes the server to stop.

#include <cstdint>
#include <optional>
#include <string_view>

#include "dravo/dravo-net/queue.h"

namespace dravo::server {

/// A message that carries nothing.
struct Unit {};

/// The "bots" count of one input line (capped at 4,294,967,295), or nothing for a line that is
/// not a JSON object with a non-negative integer "bots", or that is not UTF-8.
std::optional<std::uint32_t> parse_host_line(std::string_view line);

/// What the reader gives the server main task.
struct StdinReader {
    /// Finished (every sender gone) exactly when reading has ended.
    net::QueueReceiver<Unit> closed;
    net::QueueReceiver<std::uint32_t> bots;
    /// Holds the closed signal open when the reader thread could not start.
    net::QueueSender<Unit> keep_open;
};

/// Starts the unnamed reader thread on `fd` (standard input by default); it is never joined.
StdinReader spawn_stdin_reader(int fd = 0);

}  // namespace dravo::server
