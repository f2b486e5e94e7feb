#pragma once
// The per-source connection budget's pieces: the text under which a peer address is counted
// (an IPv6 /64 network counts as one source) and the refusal text with its wait.

#include <array>
#include <cstdint>
#include <string>

namespace morva::moderation {

/// "a.b.c.d" in decimal.
std::string connect_source_text(const std::array<std::uint8_t, 4>& address);

/// An IPv4-mapped address as its IPv4 text; any other address as its first four 16-bit groups
/// in lower-case hexadecimal without leading zeros, joined by ":", then "::/64".
std::string connect_source_text(const std::array<std::uint8_t, 16>& address);

/// "too many requests: try again in {} s", the wait (ms) rounded up to whole seconds, at least 1.
std::string retry_message(std::uint64_t wait_ms);

}  // namespace morva::moderation
