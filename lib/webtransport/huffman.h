#pragma once
// The static Huffman code of HTTP header compression, used by QPACK string literals.

#include <cstdint>
#include <span>
#include <string>

#include "lib/base/error.h"

namespace webtransport {

/// Decodes a Huffman-coded string literal; refuses the end-of-string symbol inside the data,
/// padding longer than 7 bits and padding that is not all ones. At most `max_size` bytes.
base::Result<std::string> huffman_decode(std::span<const std::uint8_t> bytes, std::size_t max_size);

/// The Huffman coding of `text`, padded with ones to a whole byte.
std::string huffman_encode(std::string_view text);

}  // namespace webtransport
