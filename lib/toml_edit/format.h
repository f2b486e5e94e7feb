#pragma once
// Default TOML spellings for keys, strings and floats made in memory.

#include <string>
#include <string_view>

namespace toml_edit {

/// True when `name` can be written as a bare key: not empty, only ASCII letters, digits, "-", "_".
bool is_bare_key(std::string_view name);

/// A key segment as TOML text: bare when it can be, else a basic string.
std::string key_text(std::string_view name);

/// A double-quoted basic string that reads back as `text` (quote, backslash and control
/// characters escaped; everything else kept as UTF-8).
std::string basic_string(std::string_view text);

/// A TOML float: "inf", "-inf", "nan"; else the shortest text that reads back exactly, with a
/// fractional part (".0" when whole), in exponent form when the magnitude is at least 1e16 or
/// below 1e-4 (zero excepted).
std::string float_text(double value);

}  // namespace toml_edit
