#pragma once
// The Host rule of servers that listen on a loopback address: they answer only requests that
// name this machine by a loopback name. A web page elsewhere can point its own host name at
// 127.0.0.1 (DNS rebinding), but its requests then still name that host, so they are refused.

#include <cstdint>
#include <string_view>

namespace http {

/// True when `host` (a Host header or an authority) is "127.0.0.1", "localhost" (ASCII case
/// ignored) or "[::1]", either alone or followed by ":" and `port` in decimal without leading
/// zeros.
bool names_loopback_host(std::string_view host, std::uint16_t port);

}  // namespace http
