#pragma once
// Hexadecimal text of bytes.

#include <cstdint>
#include <span>
#include <string>

namespace base {

/// Every byte as two lower-case hexadecimal digits, in order, no separators.
std::string hex_string(std::span<const std::uint8_t> bytes);

}  // namespace base
