#pragma once
// The strict JSON reader: one whole text is one value (only spaces, tabs, carriage returns and
// line feeds around it), nesting is limited, strings must be UTF-8, and every failure is one
// message with the place where reading stopped. Its texts:
//   "EOF while parsing a value" (also ... a list, an object, a string), "expected value",
//   "expected `:`", "expected `,` or `]`", "expected `,` or `}`", "expected ident",
//   "key must be a string", "trailing comma", "trailing characters", "invalid escape",
//   "invalid number", "number out of range", "invalid unicode code point",
//   "lone leading surrogate in hex escape", "unexpected end of hex escape",
//   "control character (\u0000-\u001F) found while parsing a string",
//   "recursion limit exceeded".

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "lib/json/value.h"

namespace json {

/// Arrays and objects nested deeper than this are refused ("recursion limit exceeded").
inline constexpr std::size_t default_depth_limit = 127;

/// A failure with the place it was found at.
struct Error {
    std::string message;
    Position at;

    /// "{message} at line {line} column {column}".
    std::string to_string() const;

    bool operator==(const Error&) const = default;
};

/// "{message} at line {line} column {column}".
std::string positioned(std::string_view message, Position at);

/// Reads `text` as exactly one JSON value.
std::expected<Value, Error> parse(std::string_view text,
                                  std::size_t depth_limit = default_depth_limit);

}  // namespace json
