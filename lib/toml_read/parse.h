#pragma once
// Reading a whole TOML 1.0 text into a `Node` tree. The first problem ends the read: bad
// syntax, a key defined twice, a table defined twice or extended where TOML forbids it, an
// integer literal past 128 bits ("integer number overflowed"), a float literal past the 64-bit
// range ("floating-point number overflowed"), or nesting past `max_depth` levels.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "lib/toml_read/document.h"

namespace toml_read {

/// The deepest nesting of tables and arrays a text may reach, dotted keys included.
inline constexpr std::size_t max_depth = 512;

/// A reading problem at a place of the text.
struct Problem {
    Position at;
    std::uint32_t span = 1;
    std::string message;
};

/// Parses `text` (UTF-8) into its root table.
std::expected<Node, Problem> parse(std::string_view text);

/// The problem as the reader's error text (`toml_error_text` over `text`).
std::string problem_text(std::string_view text, const Problem& problem);

}  // namespace toml_read
