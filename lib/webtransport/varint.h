#pragma once
// QUIC variable-length integers: 1, 2, 4 or 8 bytes, the length in the two top bits.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "lib/base/error.h"

namespace webtransport {

/// Largest value a variable-length integer holds (2^62 - 1).
inline constexpr std::uint64_t max_varint = (std::uint64_t{1} << 62) - 1;

/// A decoded integer and the number of bytes it took.
struct VarintRead {
    std::uint64_t value = 0;
    std::size_t size = 0;
};

/// Reads the integer at the front of `bytes`; none when the bytes end inside it.
std::optional<VarintRead> read_varint(std::span<const std::uint8_t> bytes);

/// Bytes the shortest encoding of `value` takes (1, 2, 4 or 8; `value` at most max_varint).
std::size_t varint_size(std::uint64_t value);

/// Appends the shortest encoding of `value` (at most max_varint) to `out`.
void append_varint(std::vector<std::uint8_t>& out, std::uint64_t value);

/// One whole type-length-value record (an HTTP/3 frame, a capsule) at the front of a buffer.
struct Tlv {
    std::uint64_t type = 0;
    std::span<const std::uint8_t> value;
    std::size_t size = 0;  // bytes the record took, header included
};

/// Reads the record at the front of `bytes`: none while it is incomplete; an error naming
/// `what` when its declared value is longer than `max_value` bytes (refused before the value
/// arrives).
base::Result<std::optional<Tlv>> read_tlv(std::span<const std::uint8_t> bytes,
                                          std::uint64_t max_value, std::string_view what);

}  // namespace webtransport
