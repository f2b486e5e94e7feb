#pragma once
// Host lines: under host control standard output carries only lines of "host: " followed by one
// compact JSON object with its members in ascending name order.

#include <string>

namespace dravo::server {

/// Writes "host: ", the JSON text and a line feed on standard output, and flushes it.
void write_host_line(const std::string& json);

}  // namespace dravo::server
