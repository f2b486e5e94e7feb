#pragma once
// The TOML text of keys, strings and DataValues, as the manifest writer spells them.

#include <string>
#include <string_view>

#include "dravo/dravo-package/values/data_value.h"

namespace dravo::package {

/// A key as written in a TOML table: bare when it is not empty and only ASCII letters,
/// digits, "_" and "-"; otherwise a quoted string.
std::string toml_key_text(std::string_view key);

/// A TOML string literal that reads back as exactly `text`.
std::string toml_string_text(std::string_view text);

/// The one-line TOML text of a value: whole numbers below 9e15 in magnitude as integers,
/// other numbers as floats, lists as "[a, b]" and maps as "{ k = v }". Null elements and
/// entries are left out; a null on its own is an empty string.
std::string toml_value_text(const DataValue& value);

}  // namespace dravo::package
