#pragma once
// Hexadecimal text of bytes, and bytes read back from it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace base {

/// Every byte as two lower-case hexadecimal digits, in order, no separators.
std::string hex_string(std::span<const std::uint8_t> bytes);

/// Reads exactly `out.size()` bytes from twice as many hexadecimal digits (either case); false
/// for another length or any other character.
bool bytes_from_hex(std::string_view hex, std::span<std::uint8_t> out);

}  // namespace base
