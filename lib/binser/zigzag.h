#pragma once
// Zig-zag mapping between signed integers and unsigned varint payloads.

#include <cstdint>

namespace binser {

/// The zig-zag image of a signed integer: 0, -1, 1, -2 become 0, 1, 2, 3.
constexpr std::uint64_t zigzag(std::int64_t n) {
    return (static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63);
}

/// The signed integer of a zig-zag image.
constexpr std::int64_t unzigzag(std::uint64_t u) {
    return static_cast<std::int64_t>((u >> 1) ^ (0 - (u & 1)));
}

}  // namespace binser
