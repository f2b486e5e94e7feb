#pragma once
// Number text: the shortest decimal that reads back as the same value, in plain positional
// notation (never an exponent), with no fractional part when the value is whole. Non-finite
// values are "inf", "-inf" and "NaN"; negative zero is "-0". And the strict reading of an
// unsigned decimal that menu entry ids carry.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

/// Shortest positional text of a 64-bit float (1 → "1", 2.5 → "2.5", 1e21 → 22 digits).
std::string number_text(double value);

/// Shortest positional text of a 32-bit float, reading back as the same 32-bit value.
std::string number_text_f32(float value);

/// An unsigned decimal with an optional leading "+", at most `max`; none for an empty text, a
/// lone sign, any other character or an overflow.
std::optional<std::uint64_t> parse_unsigned_text(std::string_view text, std::uint64_t max);

}  // namespace base
