#pragma once
// Base64 in the standard alphabet with "=" padding: 4 × ceil(n / 3) characters for n bytes.

#include <cstdint>
#include <span>
#include <string>

namespace base {

std::string base64_encode(std::span<const std::uint8_t> bytes);

}  // namespace base
