#pragma once
// The text of a TOML reading error: the position line, the offending line of the document with
// carets under the offending span, then the message. Every TOML reader of the program shows its
// problems this way.

#include <cstddef>
#include <string>
#include <string_view>

namespace toml_read {

/// The reader's error text for a TOML problem at 1-based `line` and `column`, `span` columns
/// wide: "TOML parse error at line {}, column {}", the offending line of `text` with carets
/// under it, then `message`. Control characters of the line and the message are escaped.
std::string toml_error_text(std::string_view text, std::size_t line, std::size_t column,
                            std::size_t span, std::string_view message);

}  // namespace toml_read
