#pragma once
// Decoding of Luau string literal contents (escapes in quoted strings, line ends in long ones).

#include <string>
#include <string_view>

namespace luau {

/// Decodes the escapes of a quoted (or interpolated) string's raw content into `out`.
/// Returns false on a malformed escape.
bool decode_quoted_string(std::string_view raw, std::string& out);

/// Decodes a long bracket string's raw content: "\r\n" line ends become "\n".
void decode_long_string(std::string_view raw, std::string& out);

}  // namespace luau
