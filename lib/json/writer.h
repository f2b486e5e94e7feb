#pragma once
// The compact JSON writer: no space or line break between tokens. Strings escape the quotation
// mark, the backslash and control characters (\n, \r, \t, \b, \f, else \u00xx) and keep every
// other character as its UTF-8 bytes. A float is the shortest text that reads back as the same
// 64-bit value, always with a fraction or an exponent (5 → 5.0, 1e16, 1e-7); a float that is
// not finite is written as null.

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/json/value.h"

namespace json {

/// Appends `text` as a JSON string.
void write_string(std::string& out, std::string_view text);

/// Appends a 64-bit float as described above.
void write_float(std::string& out, double value);

/// The text `write_float` appends.
std::string float_text(double value);

/// Appends a decimal integer.
void write_uint(std::string& out, std::uint64_t value);
void write_int(std::string& out, std::int64_t value);

/// Appends a value compactly; integers as integers, members in their stored order.
void write_value(std::string& out, const Value& value);

}  // namespace json
